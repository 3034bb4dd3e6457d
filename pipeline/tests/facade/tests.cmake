tarvelin_pipeline_tests(facade
    facade/EngineTypesTest.cpp
    facade/FollowingPipelineTest.cpp
    facade/FramePipelineTest.cpp
    facade/FrameResultTest.cpp
    facade/FrameThrottleTest.cpp
    facade/FramingAlertsTest.cpp
    facade/PlanarPipelineTest.cpp
)
# Following is tested on frames the virtual camera films.
target_link_libraries(tarvelin_pipeline_facade_tests PRIVATE tarvelin::synth_camera)
