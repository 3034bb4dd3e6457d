target_sources(veldrin_core
    PRIVATE
        map/MapZones.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/map.h
        include/veldrin/core/map/MapEnums.h
        include/veldrin/core/map/MapZones.h
)
