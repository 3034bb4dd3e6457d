# The whole frame path as the app and the tools drive it: FramePipeline (throttle, rectification,
# conditioning, the engine; following the minimap when asked), the camera's own alerts about the framing,
# the throttle itself, the result and alerts it hands on, and the engine's named
# values read into the shell's types (EngineTypes: the one place where the engine's texts are read).
target_sources(tarvelin_pipeline
    PRIVATE
        facade/EngineTypes.cpp
        facade/FramePipeline.cpp
        facade/FramingAlerts.cpp
        facade/FramingAlerts.h
        facade/FrameResult.cpp
        facade/FrameThrottle.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/tarvelin/pipeline/facade/EngineTypes.h
        include/tarvelin/pipeline/facade/FramePipeline.h
        include/tarvelin/pipeline/facade/FrameResult.h
        include/tarvelin/pipeline/facade/FrameThrottle.h
)
