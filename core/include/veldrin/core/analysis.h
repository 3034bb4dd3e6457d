#pragma once

// Ring detection, champion templates and icon matching, the minimap analyzer and the side estimator.
