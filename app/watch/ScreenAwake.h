#pragma once

#include <optional>

#include <QObject>

namespace tarvelin::app {

// Keeps the screen from blanking or locking while `active` (the camera screen is open): the desktop's
// freedesktop ScreenSaver service is asked to inhibit idleness over the session D-Bus and released again when
// `active` goes false or the object goes away. Where there is no session bus or no such service (headless
// runs, other platforms) it only keeps the state, so the screens behave the same everywhere.
class ScreenAwake : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // Whether the desktop currently holds an inhibition for us.
    Q_PROPERTY(bool inhibited READ inhibited NOTIFY inhibitedChanged)

public:
    explicit ScreenAwake(QObject* parent = nullptr);
    ~ScreenAwake() override;

    bool active() const { return active_; }
    void setActive(bool active);
    bool inhibited() const { return cookie_.has_value(); }

Q_SIGNALS:
    void activeChanged();
    void inhibitedChanged();

private:
    void inhibit();
    void release();

    bool active_ = false;
    // The service's handle for our inhibition; present while one is held.
    std::optional<quint32> cookie_;
    // An Inhibit call is on its way; its answer is released at once if we are no longer active by then.
    bool pending_ = false;
};

}  // namespace tarvelin::app
