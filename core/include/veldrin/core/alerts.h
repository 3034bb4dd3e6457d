#pragma once

// Alerting: the alert engine, its alerts and their Spanish wording.
#include "veldrin/core/alerts/Alert.h"
#include "veldrin/core/alerts/AlertEngine.h"
#include "veldrin/core/alerts/Messages.h"
