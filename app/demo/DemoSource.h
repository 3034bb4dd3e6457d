#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include <QFuture>
#include <QTimer>

#include "frames/FrameSource.h"

namespace tarvelin::app {

class DemoScene;
class FrameProcessor;

// The demo scene as a frame source: about ten frames a second, each rendered off the GUI thread (a thread
// of the shared pool) and handed to the processor from there, like a decoder thread would. The script starts
// from its beginning at every start(). A tick that finds the previous frame still rendering is skipped.
class DemoSource : public FrameSource {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds FRAME_INTERVAL{100};

    explicit DemoSource(FrameProcessor& processor, QObject* parent = nullptr);
    // Waits for the frame being rendered.
    ~DemoSource() override;

    void start() override;
    void stop() override;

private:
    void tick();

    FrameProcessor& processor_;
    QTimer timer_;
    std::chrono::steady_clock::time_point origin_;
    std::unique_ptr<DemoScene> scene_;  // made by the first frame's task; used by one task at a time
    std::atomic<bool> rendering_{false};
    QFuture<void> task_;
};

// A new DemoSource as a child of `parent`: the maker CameraController takes for its demo.
FrameSource* makeDemoSource(FrameProcessor& processor, QObject* parent);

}  // namespace tarvelin::app
