# What the camera took from the rectified square given back before the analysis: black level and unsharp
# mask.
target_sources(tarvelin_pipeline
    PRIVATE
        conditioning/ImageConditioner.cpp
        conditioning/UnsharpMask.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/conditioning/ImageConditioner.h
        include/tarvelin/pipeline/conditioning/UnsharpMask.h
)
