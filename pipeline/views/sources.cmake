# Pictures of the camera frame for the screens: the loupe and the preview.
target_sources(tarvelin_pipeline
    PRIVATE
        views/FrameViews.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/views/FrameViews.h
)
