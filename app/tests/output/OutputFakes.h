#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "output/Scheduler.h"
#include "output/SpeechOutput.h"
#include "output/ToneOutput.h"

namespace tarvelin::app::test {

// Delayed calls on a clock the test moves by hand: `advance` runs every call that falls due, in order of due
// time (then of starting), each at its own instant, including calls started by the calls it runs.
class ManualScheduler final : public Scheduler {
public:
    std::chrono::milliseconds now() const { return now_; }

    void advance(std::chrono::milliseconds by) {
        const std::chrono::milliseconds until = now_ + by;
        while (Call* next = nextDue(until)) {
            now_ = next->due;
            next->pending = false;
            next->action();
        }
        now_ = until;
    }

    std::unique_ptr<DelayedCall> makeCall(std::function<void()> action) override {
        return std::make_unique<Call>(*this, std::move(action));
    }

private:
    struct Call final : DelayedCall {
        Call(ManualScheduler& owner, std::function<void()> run) : scheduler(owner), action(std::move(run)) {
            scheduler.calls_.push_back(this);
        }
        ~Call() override { std::erase(scheduler.calls_, this); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        void start(std::chrono::milliseconds delay) override {
            due = scheduler.now_ + delay;
            order = scheduler.nextOrder_++;
            pending = true;
        }
        void cancel() override { pending = false; }
        bool isPending() const override { return pending; }

        ManualScheduler& scheduler;
        std::function<void()> action;
        std::chrono::milliseconds due{0};
        std::uint64_t order = 0;
        bool pending = false;
    };

    Call* nextDue(std::chrono::milliseconds until) const {
        Call* best = nullptr;
        for (Call* call : calls_) {
            if (call->pending && call->due <= until &&
                (!best || call->due < best->due || (call->due == best->due && call->order < best->order))) {
                best = call;
            }
        }
        return best;
    }

    std::chrono::milliseconds now_{0};
    std::uint64_t nextOrder_ = 0;
    std::vector<Call*> calls_;
};

// What the fake outputs were asked to do; shared, so a test can look after the player is gone.
struct OutputLog {
    QStringList spoken;
    int stops = 0;
    int prepares = 0;
    QStringList tones;
    int toneStops = 0;
};

// A speech engine that speaks until the test says the sentence is over. Stopping reports the end at once,
// as a platform engine's cancel callback would (only sooner).
class FakeSpeech final : public SpeechOutput {
public:
    explicit FakeSpeech(std::shared_ptr<OutputLog> log) : log_(std::move(log)) {}

    bool isSpeaking() const override { return speaking_; }
    void speak(const QString& text) override {
        log_->spoken.append(text);
        speaking_ = true;
    }
    void stop() override {
        ++log_->stops;
        if (speaking_) {
            speaking_ = false;
            Q_EMIT utteranceEnded();
        }
    }
    void prepare() override { ++log_->prepares; }

    // The sentence being spoken reaches its end.
    void finish() {
        speaking_ = false;
        Q_EMIT utteranceEnded();
    }

private:
    std::shared_ptr<OutputLog> log_;
    bool speaking_ = false;
};

class FakeTones final : public ToneOutput {
public:
    explicit FakeTones(std::shared_ptr<OutputLog> log) : log_(std::move(log)) {}

    void play(pipeline::AlertLevel level) override {
        log_->tones.append(QString::fromUtf8(pipeline::name(level)));
    }
    void stop() override { ++log_->toneStops; }

private:
    std::shared_ptr<OutputLog> log_;
};

}  // namespace tarvelin::app::test
