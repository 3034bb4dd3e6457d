target_sources(veldrin_core
    PRIVATE
        geometry/FrameRotation.cpp
        geometry/Homography.cpp
        geometry/Quad.cpp
        geometry/Warp.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/geometry.h
        include/veldrin/core/geometry/FrameRotation.h
        include/veldrin/core/geometry/Homography.h
        include/veldrin/core/geometry/Point.h
        include/veldrin/core/geometry/Quad.h
        include/veldrin/core/geometry/Warp.h
)
