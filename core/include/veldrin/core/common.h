#pragma once

// Shared conventions: errors, number text, enumeration names, value records, and the JSON reader.
#include "veldrin/core/common/EnumNames.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/MiniJson.h"
#include "veldrin/core/common/NumberText.h"
#include "veldrin/core/common/ValueRecord.h"
