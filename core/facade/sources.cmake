target_sources(veldrin_core
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/facade.h
)
