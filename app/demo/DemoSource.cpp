#include "demo/DemoSource.h"

#include <QtConcurrent/QtConcurrentRun>

#include "demo/DemoScene.h"
#include "frames/FrameProcessor.h"

namespace tarvelin::app {

DemoSource::DemoSource(FrameProcessor& processor, QObject* parent)
    : FrameSource(parent), processor_(processor) {
    timer_.setInterval(FRAME_INTERVAL);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DemoSource::tick);
}

DemoSource::~DemoSource() {
    timer_.stop();
    task_.waitForFinished();
    // The task's last act is to clear rendering_; reading it here orders the task's use of the scene before
    // the scene's destruction by an edge that race checkers see (Qt's future waits on locks they cannot).
    static_cast<void>(rendering_.load(std::memory_order_acquire));
}

void DemoSource::start() {
    if (timer_.isActive()) {
        return;
    }
    origin_ = std::chrono::steady_clock::now();
    timer_.start();
    setRunning(true);
    tick();
}

void DemoSource::stop() {
    timer_.stop();
    setRunning(false);
}

void DemoSource::tick() {
    if (rendering_.exchange(true)) {
        return;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin_);
    task_ = QtConcurrent::run([this, ms] {
        if (scene_ == nullptr) {
            scene_ = std::make_unique<DemoScene>();
        }
        processor_.submitFrame(scene_->frameAt(ms.count()));
        rendering_.store(false);
    });
}

FrameSource* makeDemoSource(FrameProcessor& processor, QObject* parent) {
    return new DemoSource(processor, parent);
}

}  // namespace tarvelin::app
