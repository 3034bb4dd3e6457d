veldrin_core_tests(analysis
    analysis/IconMatcherTest.cpp
    analysis/MinimapAnalyzerCalibrationTest.cpp
    analysis/MinimapAnalyzerSceneTest.cpp
    analysis/MinimapAnalyzerTest.cpp
    analysis/PatchCorrelatorTest.cpp
    analysis/PatchNormaliserTest.cpp
    analysis/PatchTest.cpp
    analysis/RedBoundsTest.cpp
    analysis/RingDetectorEquivalenceTest.cpp
    analysis/RingDetectorSceneTest.cpp
    analysis/RingDetectorTest.cpp
    analysis/SideEstimatorTest.cpp
)
target_link_libraries(veldrin_core_analysis_tests PRIVATE tarvelin_synth)
