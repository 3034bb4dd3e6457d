veldrin_core_tests(image
    image/BgraTest.cpp
    image/HsvTest.cpp
    image/RgbImageTest.cpp
)
