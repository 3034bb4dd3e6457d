#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace tarvelin::app {

// The notification a phone plays on its vibration motor.
enum class HapticKind : std::uint8_t { WARNING, ERROR };

// "WARNING", "ERROR".
QString name(HapticKind kind);

// Notification haptics. Desktops have no motor: a notification is only recorded, so the screens and the
// tests can see what a phone would have felt. GUI thread only.
class Haptics {
public:
    void notify(HapticKind kind);

    // The latest notification; absent before the first.
    std::optional<HapticKind> lastKind() const { return last_; }
    int count() const { return count_; }

private:
    std::optional<HapticKind> last_;
    int count_ = 0;
};

}  // namespace tarvelin::app
