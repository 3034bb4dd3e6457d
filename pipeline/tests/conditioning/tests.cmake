tarvelin_pipeline_tests(conditioning
    conditioning/ImageConditionerTest.cpp
    conditioning/UnsharpMaskTest.cpp
)
