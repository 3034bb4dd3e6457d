tarvelin_pipeline_tests(facade
    facade/FramePipelineTest.cpp
    facade/FrameResultTest.cpp
    facade/FrameThrottleTest.cpp
    facade/PlanarPipelineTest.cpp
)
