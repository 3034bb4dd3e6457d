veldrin_core_tests(analysis
    analysis/IconMatcherTest.cpp
    analysis/PatchTest.cpp
    analysis/SideEstimatorTest.cpp
)
