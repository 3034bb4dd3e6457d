veldrin_core_tests(alerts
    alerts/AlertTest.cpp
    alerts/AlertEngineTrackingTest.cpp
    alerts/MapZonesTest.cpp
    alerts/SpanishMessagesTest.cpp
)
