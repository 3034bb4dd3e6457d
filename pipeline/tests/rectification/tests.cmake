tarvelin_pipeline_tests(rectification
    rectification/BoxChromaTest.cpp
    rectification/FrameQuadTest.cpp
    rectification/LanczosScalerTest.cpp
    rectification/PerspectiveMapTest.cpp
    rectification/RectifierTest.cpp
)
