veldrin_core_tests(geometry
    geometry/FrameRotationTest.cpp
    geometry/HomographyTest.cpp
    geometry/QuadTest.cpp
    geometry/WarpTest.cpp
)
