/*
 * Records haptic notifications and names their kinds. notify keeps only the latest kind plus a
 * running count.
 */
#include "output/Haptics.h"

namespace tarvelin::app {

QString name(HapticKind kind) {
    switch (kind) {
        case HapticKind::WARNING:
            return QStringLiteral("WARNING");
        case HapticKind::ERROR:
            return QStringLiteral("ERROR");
    }
    // Reached only by a value outside the two listed kinds, which gets an empty name.
    return {};
}

void Haptics::notify(HapticKind kind) {
    last_ = kind;
    ++count_;
}

}  // namespace tarvelin::app
