target_sources(veldrin_core
    PRIVATE
        common/MiniJson.cpp
        common/NumberText.cpp
        common/Rounding.h
        common/Text.cpp
        common/Text.h
        common/TotalOrder.h
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/common.h
        include/veldrin/core/common/EnumNames.h
        include/veldrin/core/common/Errors.h
        include/veldrin/core/common/MiniJson.h
        include/veldrin/core/common/NumberText.h
        include/veldrin/core/common/ValueRecord.h
)
# The umbrella header, and what public headers need but hosts do not use (never included by the umbrella).
target_sources(veldrin_core
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core.h
        include/veldrin/core/detail/AtomicSharedPtr.h
)
