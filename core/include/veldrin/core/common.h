#pragma once

// Shared conventions: errors, rounding, number and text helpers, value records.
#include "veldrin/core/common/AtomicSharedPtr.h"
#include "veldrin/core/common/EnumNames.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/NumberText.h"
#include "veldrin/core/common/Rounding.h"
#include "veldrin/core/common/Text.h"
#include "veldrin/core/common/ValueRecord.h"
