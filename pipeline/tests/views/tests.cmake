tarvelin_pipeline_tests(views
    views/FrameViewsTest.cpp
)
