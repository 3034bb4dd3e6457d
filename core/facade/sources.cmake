target_sources(veldrin_core
    PRIVATE
        facade/AppSettings.cpp
        facade/GankAlertSession.cpp
        facade/TarvelinEngine.cpp
    PUBLIC FILE_SET HEADERS BASE_DIRS include FILES
        include/veldrin/core/facade.h
        include/veldrin/core/facade/AppSettings.h
        include/veldrin/core/facade/EngineFrame.h
        include/veldrin/core/facade/GankAlertSession.h
        include/veldrin/core/facade/TarvelinEngine.h
)
