#include "output/TimerScheduler.h"

#include <QTimer>

namespace tarvelin::app {

namespace {

class TimerCall final : public DelayedCall {
public:
    explicit TimerCall(std::function<void()> action) : timer_(new QTimer()) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(action));
    }

    // The call may be dropped from inside its own action (which runs in the timer's signal), so the timer
    // is stopped and cut off now but deleted by the event loop.
    ~TimerCall() override {
        timer_->stop();
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        timer_->deleteLater();
    }

    TimerCall(const TimerCall&) = delete;
    TimerCall& operator=(const TimerCall&) = delete;

    void start(std::chrono::milliseconds delay) override { timer_->start(delay); }
    void cancel() override { timer_->stop(); }
    bool isPending() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

}  // namespace

std::unique_ptr<DelayedCall> TimerScheduler::makeCall(std::function<void()> action) {
    return std::make_unique<TimerCall>(std::move(action));
}

}  // namespace tarvelin::app
