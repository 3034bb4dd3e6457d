#pragma once

// The map as seen on the minimap: sides, roles and zones, and where a position lies.
#include "veldrin/core/map/MapEnums.h"
#include "veldrin/core/map/MapZones.h"
