target_sources(veldrin_core
    PRIVATE
        alerts/AlertEngine.cpp
        alerts/SpanishMessages.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/alerts.h
        include/veldrin/core/alerts/Alert.h
        include/veldrin/core/alerts/AlertEngine.h
        include/veldrin/core/alerts/Messages.h
)
