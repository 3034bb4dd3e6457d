veldrin_core_tests(facade facade/MiniJsonTest.cpp)
