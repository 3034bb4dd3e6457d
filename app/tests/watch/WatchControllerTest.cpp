/*
 * Checks the watch controller's state machine against recording devices. Every command the
 * controller gives is appended to a shared log, while the test moves the camera, the permission
 * answer and the app state by hand. fresh builds a new controller on new devices, and apply turns
 * event names into calls. Tests then compare the resulting state, the watching flag, the error
 * text, the framing and the exact order of logged commands. The devices report camera changes
 * synchronously from inside startCamera and stopCamera, so the controller sees each change before
 * the command returns; the ordering checks depend on this.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QString>

#include "watch/WatchController.h"

namespace tarvelin::app {
namespace {

using State = WatchController::State;

// NO_PERMISSION is expected from the controller itself on a refusal. NO_CAMERA is only passed in
// through the devices and then read back from error().
const QString NO_CAMERA = QStringLiteral("No se pudo abrir la cámara trasera.");
const QString NO_PERMISSION = QStringLiteral("Sin permiso de cámara. Actívalo en Ajustes → Tarvelin.");

// Every command, as it was given.
using Log = std::vector<std::string>;

// Devices that write down every command in a shared log and whose camera the test runs by hand. The camera
// does what a real one does when told: starting runs it at once (unless it is failing, or starts slowly, as
// a real device does), stopping stops it, and each change is reported from inside the command. Permission is
// granted at once unless the test holds it.
class RecordingDevices final : public WatchDevices {
public:
    // The log is held by reference. The fixture declares it before the controller, so it outlives
    // the devices the controller owns and still records their closing commands.
    explicit RecordingDevices(Log& log) : log_(log) {}

    // When holdPermission is set, the answer callback waits in heldAnswer until the test calls it,
    // with either value.
    bool holdPermission = false;
    std::function<void(bool)> heldAnswer;
    // startsSlowly makes startCamera leave the camera not running and without an error, so the
    // controller sees no change yet.
    bool startsSlowly = false;

    void requestCameraPermission(std::function<void(bool granted)> answer) override {
        log_.push_back("permission?");
        if (holdPermission) {
            heldAnswer = std::move(answer);
        } else {
            answer(true);
        }
    }
    void startCamera() override {
        log_.push_back("camera start");
        // Starting runs the camera only when no error stands. A camera that failed earlier stays
        // failed, and setCamera then sees no change.
        setCamera(error_.isEmpty() && !startsSlowly, error_);
    }
    void stopCamera() override {
        log_.push_back("camera stop");
        setCamera(false, error_);
    }
    bool cameraRunning() const override { return running_; }
    QString cameraError() const override { return error_; }
    void setMonitoring(bool on) override { log_.push_back(on ? "monitoring on" : "monitoring off"); }
    void clearLoupe() override { log_.push_back("loupe cleared"); }
    void silence() override { log_.push_back("silence"); }
    void keepScreenAwake(bool on) override { log_.push_back(on ? "awake" : "may sleep"); }

    // The camera changes by itself (it stops, fails, comes back).
    void setCamera(bool running, const QString& error) {
        // Repeating the current running flag and error emits nothing. This is why a second start
        // of a failed camera is silent.
        if (running == running_ && error == error_) {
            return;
        }
        running_ = running;
        error_ = error;
        Q_EMIT cameraChanged();
    }

private:
    Log& log_;
    bool running_ = false;
    QString error_;
};

class WatchControllerTest : public ::testing::Test {
protected:
    WatchControllerTest() { fresh(); }

    // A new controller on new devices, with an empty log.
    void fresh() {
        // The old controller is destroyed first, so its closing commands go to the old devices.
        // The log is cleared after that, so those commands are not kept.
        watch = nullptr;  // leaves whatever the last one had open
        log.clear();
        auto owned = std::make_unique<RecordingDevices>(log);
        devices = owned.get();
        watch = std::make_unique<WatchController>(std::move(owned));
    }

    // The events the tests speak of, by name, in order.
    void apply(const std::vector<std::string>& sequence) {
        // at() throws on an unknown name, so a misspelt event stops the test instead of being
        // skipped.
        const std::map<std::string, std::function<void()>> events = {
            {"slow camera", [&] { devices->startsSlowly = true; }},
            {"enter", [&] { watch->enterMonitor(); }},
            {"leave", [&] { watch->leaveMonitor(); }},
            {"watch", [&] { watch->startWatching(); }},
            {"stop watching", [&] { watch->stopWatching(); }},
            {"toggle", [&] { watch->toggleWatching(); }},
            {"camera stops", [&] { devices->setCamera(false, {}); }},
            {"camera runs", [&] { devices->setCamera(true, {}); }},
            {"camera fails", [&] { devices->setCamera(false, NO_CAMERA); }},
            {"suspended", [&] { watch->applicationStateChanged(Qt::ApplicationSuspended); }},
            {"hidden", [&] { watch->applicationStateChanged(Qt::ApplicationHidden); }},
            {"inactive", [&] { watch->applicationStateChanged(Qt::ApplicationInactive); }},
            {"active", [&] { watch->applicationStateChanged(Qt::ApplicationActive); }},
        };
        for (const std::string& event : sequence) {
            events.at(event)();
        }
    }
    bool logged(const std::string& command) const {
        return std::find(log.begin(), log.end(), command) != log.end();
    }

    Log log;
    RecordingDevices* devices = nullptr;
    std::unique_ptr<WatchController> watch;
};

TEST_F(WatchControllerTest, EventsLeadToTheirStates) {
    struct Case {
        const char* what;
        std::vector<std::string> events;
        State state;
        bool watching;
    };
    // Some traces: "camera interrupted" pauses but keeps watching true, because a stop without an
    // error counts as a pause. "camera recovers to framing" drops watching, because an error ends
    // it. "left while paused" stays IDLE even after "active".
    const Case cases[] = {
        {"closed at first", {}, State::IDLE, false},
        {"nothing to watch while closed",
         {"watch", "toggle", "camera fails", "suspended"},
         State::IDLE,
         false},
        {"opening frames", {"enter"}, State::FRAMING, false},
        {"opening twice", {"enter", "enter"}, State::FRAMING, false},
        {"watching", {"enter", "watch"}, State::WATCHING, true},
        {"watching and back", {"enter", "watch", "stop watching"}, State::FRAMING, false},
        {"toggled twice", {"enter", "toggle", "toggle"}, State::FRAMING, false},
        {"a window in the background watches on", {"enter", "watch", "inactive"}, State::WATCHING, true},
        {"suspended while watching", {"enter", "watch", "suspended"}, State::PAUSED, true},
        {"hidden while framing", {"enter", "hidden"}, State::PAUSED, false},
        {"back from a suspension", {"enter", "watch", "suspended", "active"}, State::WATCHING, true},
        {"back to the foreground, still inactive", {"enter", "suspended", "inactive"}, State::FRAMING, false},
        {"watching stopped while suspended",
         {"enter", "watch", "suspended", "stop watching", "active"},
         State::FRAMING,
         false},
        {"a camera still starting", {"slow camera", "enter", "watch"}, State::WATCHING, true},
        {"a slow camera that ran and stopped",
         {"slow camera", "enter", "camera runs", "camera stops"},
         State::PAUSED,
         false},
        {"camera interrupted", {"enter", "watch", "camera stops"}, State::PAUSED, true},
        {"camera back", {"enter", "watch", "camera stops", "camera runs"}, State::WATCHING, true},
        {"watching started while interrupted",
         {"enter", "camera stops", "watch", "camera runs"},
         State::WATCHING,
         true},
        {"suspended while interrupted, then back",
         {"enter", "camera stops", "suspended", "active"},
         State::FRAMING,
         false},
        {"camera error while framing", {"enter", "camera fails"}, State::STOPPED_ON_ERROR, false},
        {"camera error while watching", {"enter", "watch", "camera fails"}, State::STOPPED_ON_ERROR, false},
        {"camera error while interrupted",
         {"enter", "camera stops", "camera fails"},
         State::STOPPED_ON_ERROR,
         false},
        {"no watching on error",
         {"enter", "camera fails", "watch", "toggle"},
         State::STOPPED_ON_ERROR,
         false},
        {"a suspension keeps the error",
         {"enter", "camera fails", "suspended", "active"},
         State::STOPPED_ON_ERROR,
         false},
        {"camera recovers to framing",
         {"enter", "watch", "camera fails", "camera runs"},
         State::FRAMING,
         false},
        {"left while watching", {"enter", "watch", "leave"}, State::IDLE, false},
        {"left while paused", {"enter", "watch", "suspended", "leave", "active"}, State::IDLE, false},
        {"left on error", {"enter", "camera fails", "leave", "camera runs"}, State::IDLE, false},
        {"left twice", {"enter", "leave", "leave"}, State::IDLE, false},
        {"opened again", {"enter", "watch", "leave", "enter"}, State::FRAMING, false},
    };
    // Each case starts from a fresh controller. monitorOpen must be true in every state except
    // IDLE.
    for (const Case& c : cases) {
        fresh();
        apply(c.events);
        EXPECT_EQ(WatchController::name(watch->state()), WatchController::name(c.state)) << c.what;
        EXPECT_EQ(watch->watching(), c.watching) << c.what;
        EXPECT_EQ(watch->monitorOpen(), c.state != State::IDLE) << c.what;
    }
}

TEST_F(WatchControllerTest, OpeningKeepsTheScreenAwakeAndTurnsMonitoringOffBeforeTheCameraStarts) {
    std::vector<State> states;
    // A state is recorded at each stateChanged, so WAITING_FOR_PERMISSION shows even though the
    // answer arrives at once.
    QObject::connect(watch.get(), &WatchController::stateChanged, [&] { states.push_back(watch->state()); });
    apply({"enter"});
    // The screen is kept awake and monitoring is turned off before permission is asked and before
    // the camera starts.
    EXPECT_EQ(log, (Log{"awake", "monitoring off", "permission?", "camera start"}));
    EXPECT_EQ(states, (std::vector<State>{State::WAITING_FOR_PERMISSION, State::FRAMING}));
}

TEST_F(WatchControllerTest, LeavingStopsTheCameraAfterMonitoringAndSilencesThePlayerOnce) {
    apply({"enter", "watch"});
    log.clear();
    std::vector<State> states;
    QObject::connect(watch.get(), &WatchController::stateChanged, [&] { states.push_back(watch->state()); });
    apply({"leave"});
    // Leaving gives these commands in this order, and stateChanged fires once, with IDLE, only
    // after all of them. A second leave adds nothing, so the log still holds five entries.
    EXPECT_EQ(log, (Log{"monitoring off", "loupe cleared", "camera stop", "silence", "may sleep"}));
    EXPECT_EQ(states, std::vector<State>{State::IDLE});  // the screen goes once everything has stopped
    apply({"leave"});
    EXPECT_EQ(log.size(), 5U);
}

TEST_F(WatchControllerTest, WatchingTurnsMonitoringOnAndOffOnlyOnChanges) {
    apply({"enter"});
    log.clear();
    // watch twice, then toggle (turning watching off), then stop watching on an already stopped
    // controller: monitoring goes on once and off once.
    apply({"watch", "watch", "toggle", "stop watching"});
    EXPECT_EQ(log, (Log{"monitoring on", "monitoring off"}));
}

TEST_F(WatchControllerTest, ACameraErrorTurnsMonitoringOffAndShowsTheCamerasTextUntilItClears) {
    apply({"enter", "watch"});
    log.clear();
    // An error while watching only turns monitoring off: the camera is not stopped, and canWatch
    // becomes false.
    devices->setCamera(false, NO_CAMERA);
    EXPECT_EQ(watch->state(), State::STOPPED_ON_ERROR);
    EXPECT_EQ(watch->error(), NO_CAMERA);
    EXPECT_EQ(log, Log{"monitoring off"});  // the camera stays wanted: one plugged in later runs
    EXPECT_FALSE(watch->canWatch());

    // A second error replaces the first text. Running again with no error returns to FRAMING with
    // an empty error, not to WATCHING.
    devices->setCamera(false, NO_PERMISSION);
    EXPECT_EQ(watch->error(), NO_PERMISSION);
    devices->setCamera(true, {});
    EXPECT_EQ(watch->state(), State::FRAMING);
    EXPECT_EQ(watch->error(), QString());
}

TEST_F(WatchControllerTest, ACameraThatStillFailsWhenOpenedAgainStopsOnItsError) {
    // The camera's error from the last visit stands, so starting it again reports no change.
    apply({"enter", "camera fails", "leave"});
    apply({"enter"});
    EXPECT_EQ(watch->state(), State::STOPPED_ON_ERROR);
    EXPECT_EQ(watch->error(), NO_CAMERA);
    apply({"leave"});
    EXPECT_EQ(watch->error(), QString());
}

TEST_F(WatchControllerTest, AHeldPermissionWaitsAndARefusalStopsWithThePermissionText) {
    // Holding the answer keeps the controller in WAITING_FOR_PERMISSION, where watch is refused.
    devices->holdPermission = true;
    apply({"enter"});
    EXPECT_EQ(watch->state(), State::WAITING_FOR_PERMISSION);
    EXPECT_TRUE(watch->monitorOpen());
    apply({"watch"});
    EXPECT_FALSE(watch->watching());
    // A refusal yields the controller's own permission text, and the camera is never started.
    devices->heldAnswer(false);
    EXPECT_EQ(watch->state(), State::STOPPED_ON_ERROR);
    EXPECT_EQ(watch->error(), NO_PERMISSION);
    EXPECT_FALSE(logged("camera start"));
    // The refusal stands whatever the camera does; only leaving ends it.
    devices->setCamera(true, {});
    EXPECT_EQ(watch->state(), State::STOPPED_ON_ERROR);
}

TEST_F(WatchControllerTest, AnAnswerThatComesAfterLeavingStartsNothing) {
    devices->holdPermission = true;
    apply({"enter"});
    // The first visit's callback is kept and called during the second visit, where it must change
    // nothing. The second request overwrote heldAnswer, and calling that answer does start the
    // camera.
    const std::function<void(bool)> late = devices->heldAnswer;
    apply({"leave", "enter"});
    late(true);  // the first visit's answer, during the second visit
    EXPECT_EQ(watch->state(), State::WAITING_FOR_PERMISSION);
    EXPECT_FALSE(logged("camera start"));
    devices->heldAnswer(true);
    EXPECT_EQ(watch->state(), State::FRAMING);
}

TEST_F(WatchControllerTest, ASuspensionLetsTheCameraGoAndLeavesMonitoringAlone) {
    apply({"enter", "watch"});
    log.clear();
    // Suspension stops the camera but leaves monitoring as it was. The failure that comes while
    // suspended shows only when the camera restarts on return: the standing error then turns
    // monitoring off and stops on the error.
    apply({"suspended", "camera fails", "active"});
    // The error came while the camera was let go: the camera started again reports it afresh.
    EXPECT_EQ(log, (Log{"camera stop", "camera start", "monitoring off"}));
    EXPECT_EQ(watch->state(), State::STOPPED_ON_ERROR);
}

// The framing follows each analysed frame's step while the camera runs, starts at "searching" whenever the
// screen opens, and frames that arrive while the screen is closed or the camera paused change nothing.
TEST_F(WatchControllerTest, TheFramingFollowsTheFramesWhileTheCameraRuns) {
    using Framing = WatchController::Framing;
    using pipeline::FramingState;
    // Counts framingChanged emissions, to show that only real changes are signalled.
    QSignalSpy changes(watch.get(), &WatchController::framingChanged);
    const auto frame = [&](FramingState state) { Q_EMIT devices->framed(state); };
    // A frame that arrives before the screen opens leaves the framing at SEARCHING.
    frame(FramingState::FOUND);  // closed
    EXPECT_EQ(watch->framing(), Framing::SEARCHING);

    apply({"enter", "watch"});
    const struct {
        FramingState step;
        Framing framing;
        const char* text;
        bool inView;
    } cases[] = {
        {FramingState::FOUND, Framing::FOUND, "Minimapa encontrado", true},
        {FramingState::FOLLOWING, Framing::FOLLOWING, "Siguiendo el minimapa", true},
        {FramingState::LOST, Framing::LOST, "Minimapa perdido", false},
        {FramingState::SEARCHING, Framing::SEARCHING, "Buscando el minimapa", false},
        {FramingState::FOUND, Framing::FOUND, "Minimapa encontrado", true},
    };
    for (const auto& c : cases) {
        frame(c.step);
        EXPECT_EQ(watch->framing(), c.framing) << c.text;
        EXPECT_EQ(watch->framingText(), QString::fromUtf8(c.text));
        // minimapInView is true for FOUND and FOLLOWING only.
        EXPECT_EQ(watch->minimapInView(), c.inView) << c.text;
    }
    // Each of the five steps differs from the one before, so each emits once. A repeated FOUND
    // emits nothing.
    EXPECT_EQ(changes.count(), 5);
    frame(FramingState::FOUND);
    EXPECT_EQ(changes.count(), 5);  // no news, no signal

    apply({"suspended"});
    // While paused, a late LOST is ignored and FOUND stands. Leaving resets the framing to
    // SEARCHING, and frames that arrive after that are ignored.
    frame(FramingState::LOST);  // a frame still on its way
    EXPECT_EQ(watch->framing(), Framing::FOUND);
    apply({"active", "leave"});
    EXPECT_EQ(watch->framing(), Framing::SEARCHING);
    frame(FramingState::FOLLOWING);
    EXPECT_EQ(watch->framing(), Framing::SEARCHING);
}

TEST_F(WatchControllerTest, DestroyingTheControllerLeavesTheCameraScreen) {
    apply({"enter", "watch"});
    log.clear();
    // Destroying the controller while watching gives the same five commands, in the same order, as
    // leaving does.
    watch = nullptr;
    EXPECT_EQ(log, (Log{"monitoring off", "loupe cleared", "camera stop", "silence", "may sleep"}));
}

}  // namespace
}  // namespace tarvelin::app
