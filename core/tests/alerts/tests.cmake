veldrin_core_tests(alerts
    alerts/AlertTest.cpp
    alerts/AlertEngineAnnounceTest.cpp
    alerts/AlertEngineRobustnessTest.cpp
    alerts/AlertEngineThreadsTest.cpp
    alerts/AlertEngineTrackingTest.cpp
    alerts/SpanishMessagesTest.cpp
)
