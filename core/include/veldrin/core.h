#pragma once

// The whole public surface of the Tarvelin core (namespace veldrin::core): standard library only.
#include "veldrin/core/alerts.h"
#include "veldrin/core/analysis.h"
#include "veldrin/core/common.h"
#include "veldrin/core/facade.h"
#include "veldrin/core/geometry.h"
#include "veldrin/core/image.h"
#include "veldrin/core/map.h"
