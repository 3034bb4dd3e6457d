target_sources(veldrin_core
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/facade.h
)
target_sources(veldrin_core
    PRIVATE
        facade/MiniJson.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/facade/MiniJson.h
)
