target_sources(veldrin_core
    PRIVATE
        analysis/ChampionTemplate.cpp
        analysis/Patch.cpp
        analysis/Sensitivity.cpp
        analysis/SideEstimator.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/analysis.h
        include/veldrin/core/analysis/ChampionTemplate.h
        include/veldrin/core/analysis/Patch.h
        include/veldrin/core/analysis/Sensitivity.h
        include/veldrin/core/analysis/SideEstimator.h
)
