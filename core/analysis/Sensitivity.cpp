#include "veldrin/core/analysis/Sensitivity.h"

namespace veldrin::core {

double threshold(Sensitivity sensitivity) {
    switch (sensitivity) {
        case Sensitivity::LOW:
            return 0.48;
        case Sensitivity::NORMAL:
            return 0.42;
        case Sensitivity::HIGH:
            return 0.39;
    }
    return 0.42;  // unreachable for a valid enumeration value
}

}  // namespace veldrin::core
