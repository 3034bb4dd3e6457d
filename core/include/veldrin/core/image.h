#pragma once

// The packed RGB image, its colour model and the BGRA intake.
#include "veldrin/core/image/Bgra.h"
#include "veldrin/core/image/Hsv.h"
#include "veldrin/core/image/RgbImage.h"
