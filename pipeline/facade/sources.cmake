# The whole frame path as the app and the tools drive it: FramePipeline (throttle, rectification,
# conditioning, the engine), the throttle itself, and the result and alerts it hands on.
target_sources(tarvelin_pipeline
    PRIVATE
        facade/FramePipeline.cpp
        facade/FrameResult.cpp
        facade/FrameThrottle.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/facade/FramePipeline.h
        include/tarvelin/pipeline/facade/FrameResult.h
        include/tarvelin/pipeline/facade/FrameThrottle.h
)
