#pragma once

// Ring detection, champion templates and icon matching, the minimap analyzer and the side estimator.
#include "veldrin/core/analysis/Analysis.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/IconMatcher.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/analysis/RingDetector.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/analysis/Sensitivity.h"
#include "veldrin/core/analysis/SideEstimator.h"
