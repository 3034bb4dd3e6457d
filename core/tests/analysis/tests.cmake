veldrin_core_tests(analysis
    analysis/PatchTest.cpp
    analysis/SideEstimatorTest.cpp
)
