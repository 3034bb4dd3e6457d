# The analysis: the public types' implementations, then the fast path by stage. The plain reference
# algorithm the fast path is tested against (analysis/reference/) is a library of its own (core/CMakeLists.txt).
target_sources(veldrin_core
    PRIVATE
        analysis/ChampionTemplate.cpp
        analysis/IconMatcher.cpp
        analysis/MinimapAnalyzer.cpp
        analysis/Patch.cpp
        analysis/RingDetector.cpp
        analysis/Sensitivity.cpp
        analysis/SideEstimator.cpp

        analysis/colour/Lanes.h
        analysis/colour/RedBounds.h
        analysis/colour/RedTable.cpp
        analysis/colour/RedTable.h
        analysis/colour/SideCounts.cpp
        analysis/colour/SideCounts.h

        analysis/ring/RingDetectorCoarse.cpp
        analysis/ring/RingDetectorMask.cpp
        analysis/ring/RingDetectorPasses.cpp
        analysis/ring/RingDetectorPasses.h
        analysis/ring/RingDetectorRefine.cpp
        analysis/ring/RingDetectorWorkspace.cpp
        analysis/ring/RingDetectorWorkspace.h
        analysis/ring/RingProbe.cpp
        analysis/ring/RingProbe.h

        analysis/patch/PatchCorrelator.cpp
        analysis/patch/PatchCorrelator.h
        analysis/patch/PatchLanes.h
        analysis/patch/PatchNormaliser.cpp
        analysis/patch/PatchNormaliser.h
        analysis/patch/PatchSampler.cpp
        analysis/patch/PatchSampler.h
        analysis/patch/PatchSamplerAxes.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/analysis.h
        include/veldrin/core/analysis/Analysis.h
        include/veldrin/core/analysis/ChampionTemplate.h
        include/veldrin/core/analysis/EnemyIcon.h
        include/veldrin/core/analysis/IconMatcher.h
        include/veldrin/core/analysis/MinimapAnalyzer.h
        include/veldrin/core/analysis/Patch.h
        include/veldrin/core/analysis/RingDetector.h
        include/veldrin/core/analysis/RingDetectorConfig.h
        include/veldrin/core/analysis/Sensitivity.h
        include/veldrin/core/analysis/SideEstimator.h
)
