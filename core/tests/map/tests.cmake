veldrin_core_tests(map
    map/MapZonesTest.cpp
)
