tarvelin_pipeline_tests(facade
    facade/EngineTypesTest.cpp
    facade/FramePipelineTest.cpp
    facade/FrameResultTest.cpp
    facade/FrameThrottleTest.cpp
    facade/PlanarPipelineTest.cpp
)
