tarvelin_pipeline_tests(framing
    framing/FinderLooksTest.cpp
)
# The finder is tested on frames the virtual camera films in the looks a game's interface can take.
target_link_libraries(tarvelin_pipeline_framing_tests PRIVATE tarvelin::synth_camera)
