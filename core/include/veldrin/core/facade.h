#pragma once

// The engine facade, the gank alert session, the settings record and the JSON reader.
#include "veldrin/core/facade/MiniJson.h"
