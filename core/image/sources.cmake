target_sources(veldrin_core
    PRIVATE
        image/Bgra.cpp
        image/Hsv.cpp
        image/RgbImage.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/image.h
        include/veldrin/core/image/Bgra.h
        include/veldrin/core/image/Hsv.h
        include/veldrin/core/image/RgbImage.h
)
