veldrin_core_tests(analysis
    analysis/IconMatcherTest.cpp
    analysis/MinimapAnalyzerTest.cpp
    analysis/PatchTest.cpp
    analysis/SideEstimatorTest.cpp
)
