#pragma once

// Map knowledge and alerting: enumerations, zones and lanes, the alert engine and its Spanish wording.
#include "veldrin/core/alerts/Alert.h"
#include "veldrin/core/alerts/AlertEngine.h"
#include "veldrin/core/alerts/MapEnums.h"
#include "veldrin/core/alerts/MapZones.h"
#include "veldrin/core/alerts/Messages.h"
