#pragma once

// Map knowledge and alerting: enumerations, zones and lanes, the alert engine and its Spanish wording.
#include "veldrin/core/alerts/MapEnums.h"
