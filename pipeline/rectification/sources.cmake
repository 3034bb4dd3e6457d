# The minimap's quad cut out of the frame and straightened into the upright square: the quad, the
# homography, the perspective warp and its per-component form, the Lanczos scaler, the rectifier, and its
# plane-by-plane form for YUV frames with the chroma sampled per block.
target_sources(tarvelin_pipeline
    PRIVATE
        rectification/BoxChroma.cpp
        rectification/BoxChroma.h
        rectification/ComponentWarp.cpp
        rectification/ComponentWarp.h
        rectification/FrameQuad.cpp
        rectification/Homography.cpp
        rectification/Homography.h
        rectification/LanczosScaler.cpp
        rectification/LanczosScaler.h
        rectification/PerspectiveMap.cpp
        rectification/PerspectiveMap.h
        rectification/PlanarRectifier.cpp
        rectification/PlanarRectifier.h
        rectification/Rectifier.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/rectification/FrameQuad.h
        include/tarvelin/pipeline/rectification/Rectifier.h
)
