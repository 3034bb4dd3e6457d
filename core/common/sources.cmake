target_sources(veldrin_core
    PRIVATE
        common/NumberText.cpp
        common/Text.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/common.h
        include/veldrin/core/common/AtomicSharedPtr.h
        include/veldrin/core/common/EnumNames.h
        include/veldrin/core/common/Errors.h
        include/veldrin/core/common/NumberText.h
        include/veldrin/core/common/Rounding.h
        include/veldrin/core/common/Text.h
        include/veldrin/core/common/ValueRecord.h
)
target_sources(veldrin_core
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core.h
)
