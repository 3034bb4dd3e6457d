#pragma once

// The engine facade, the gank alert session, the settings record and the JSON reader.
#include "veldrin/core/facade/AppSettings.h"
#include "veldrin/core/facade/EngineFrame.h"
#include "veldrin/core/facade/GankAlertSession.h"
#include "veldrin/core/facade/MiniJson.h"
#include "veldrin/core/facade/TarvelinEngine.h"
