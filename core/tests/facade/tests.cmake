veldrin_core_tests(facade
    facade/AppSettingsTest.cpp
    facade/EngineConcurrencyTest.cpp
    facade/GankAlertSessionTest.cpp
    facade/TarvelinEngineTest.cpp
)
target_link_libraries(veldrin_core_facade_tests PRIVATE tarvelin_synth)
