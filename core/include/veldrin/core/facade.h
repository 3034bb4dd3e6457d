#pragma once

// The engine facade, the gank alert session and the settings record.
#include "veldrin/core/facade/AppSettings.h"
#include "veldrin/core/facade/EngineFrame.h"
#include "veldrin/core/facade/GankAlertSession.h"
#include "veldrin/core/facade/TarvelinEngine.h"
