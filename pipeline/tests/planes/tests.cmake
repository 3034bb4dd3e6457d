tarvelin_pipeline_tests(planes
    planes/Bt601Test.cpp
)
