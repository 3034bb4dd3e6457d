#include "output/AlertPlayer.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

#include "EventLoop.h"
#include "OutputFakes.h"
#include "output/TimerScheduler.h"

namespace tarvelin::app {
namespace {

using namespace std::chrono_literals;
using test::FakeSpeech;
using test::FakeTones;
using test::ManualScheduler;
using test::OutputLog;

const QString SENTENCE = QStringLiteral("La jungla enemiga está en el río superior");

// A player on fake outputs and a hand-driven clock, all switches on.
class AlertPlayerTest : public testing::Test {
protected:
    AlertPlayerTest() {
        auto speech = std::make_unique<FakeSpeech>(log);
        auto scheduler = std::make_unique<ManualScheduler>();
        this->speech = speech.get();
        clock = scheduler.get();
        player = std::make_unique<AlertPlayer>(
            AlertPlayer::Backends{std::move(speech), std::make_unique<FakeTones>(log), std::move(scheduler)});
    }

    bool active() const { return player->sessionActive(); }

    std::shared_ptr<OutputLog> log = std::make_shared<OutputLog>();
    FakeSpeech* speech = nullptr;
    ManualScheduler* clock = nullptr;
    std::unique_ptr<AlertPlayer> player;
};

TEST_F(AlertPlayerTest, InfoPlaysItsToneThenSpeaksOnceTheToneIsHeard) {
    player->play(pipeline::AlertLevel::INFO, SENTENCE);
    EXPECT_EQ(log->tones, QStringList{QStringLiteral("INFO")});
    EXPECT_FALSE(player->lastHaptic().has_value());
    EXPECT_TRUE(active());

    clock->advance(349ms);
    EXPECT_TRUE(log->spoken.isEmpty());
    clock->advance(1ms);
    EXPECT_EQ(log->spoken, QStringList{SENTENCE});
    EXPECT_EQ(log->stops, 0);  // nothing was being spoken

    // The session is given up 0.3 s after the sentence ends.
    clock->advance(2000ms);
    speech->finish();
    clock->advance(299ms);
    EXPECT_TRUE(active());
    clock->advance(1ms);
    EXPECT_FALSE(active());
    EXPECT_EQ(player->audioSession().deactivations(), 1);
}

TEST_F(AlertPlayerTest, DangerWithoutSoundsVibratesErrorAndSpeaksAtOnce) {
    player->setSounds(false);
    player->play(pipeline::AlertLevel::DANGER, SENTENCE);
    EXPECT_TRUE(log->tones.isEmpty());
    EXPECT_EQ(player->lastHaptic(), HapticKind::ERROR);
    // Never from inside play: on the next turn.
    EXPECT_TRUE(log->spoken.isEmpty());
    clock->advance(0ms);
    EXPECT_EQ(log->spoken, QStringList{SENTENCE});
}

TEST_F(AlertPlayerTest, HapticDependsOnLevelAndSwitch) {
    struct Case {
        pipeline::AlertLevel level;
        bool vibrate;
        std::optional<HapticKind> felt;
    };
    const std::vector<Case> cases{
        {pipeline::AlertLevel::INFO, true, std::nullopt},
        {pipeline::AlertLevel::WARNING, true, HapticKind::WARNING},
        {pipeline::AlertLevel::DANGER, true, HapticKind::ERROR},
        {pipeline::AlertLevel::UNKNOWN, true, HapticKind::WARNING},  // any other level vibrates like WARNING
        {pipeline::AlertLevel::DANGER, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.level) << (c.vibrate ? " vibrate" : " still"));
        Haptics before = player->haptics();
        player->setVibrate(c.vibrate);
        player->play(c.level, SENTENCE);
        if (c.felt) {
            EXPECT_EQ(player->haptics().count(), before.count() + 1);
            EXPECT_EQ(player->lastHaptic(), c.felt);
        } else {
            EXPECT_EQ(player->haptics().count(), before.count());
        }
        // Tone and speech do not depend on the level's name.
        EXPECT_EQ(log->tones.back(), QString::fromUtf8(name(c.level)));
        clock->advance(350ms);
        EXPECT_EQ(log->spoken.size(), log->tones.size());
    }
}

TEST_F(AlertPlayerTest, WithoutVoiceTheSessionEndsOneSecondAfterTheLatestPlay) {
    player->setVoice(false);
    player->play(pipeline::AlertLevel::WARNING, SENTENCE);
    clock->advance(999ms);
    EXPECT_TRUE(active());
    clock->advance(1ms);
    EXPECT_FALSE(active());

    // A second alert within the second postpones the release to a second after it.
    player->play(pipeline::AlertLevel::WARNING, SENTENCE);
    clock->advance(500ms);
    player->play(pipeline::AlertLevel::DANGER, SENTENCE);
    clock->advance(999ms);
    EXPECT_TRUE(active());
    clock->advance(1ms);
    EXPECT_FALSE(active());

    EXPECT_EQ(player->audioSession().activations(), 2);
    EXPECT_EQ(player->audioSession().deactivations(), 2);
    EXPECT_TRUE(log->spoken.isEmpty());
    EXPECT_EQ(log->tones.size(), 3);
}

TEST_F(AlertPlayerTest, NewestSentenceStopsTheOneBeingSpokenAndTheSessionOutlastsIt) {
    const QString first = QStringLiteral("primera");
    const QString second = QStringLiteral("segunda");
    player->play(pipeline::AlertLevel::WARNING, first);
    clock->advance(100ms);
    player->play(pipeline::AlertLevel::DANGER, second);
    clock->advance(250ms);  // 0.35 s: the first sentence starts
    EXPECT_EQ(log->spoken, QStringList{first});
    clock->advance(100ms);  // 0.45 s: the second one stops it and starts
    EXPECT_EQ(log->spoken, (QStringList{first, second}));
    EXPECT_EQ(log->stops, 1);

    // The stopped sentence's end schedules a release that finds the second one speaking.
    clock->advance(3000ms);
    EXPECT_TRUE(active());
    speech->finish();
    clock->advance(299ms);
    EXPECT_TRUE(active());
    clock->advance(1ms);
    EXPECT_FALSE(active());
    EXPECT_EQ(player->audioSession().activations(), 1);
    EXPECT_EQ(player->audioSession().deactivations(), 1);
}

TEST_F(AlertPlayerTest, ReleaseWaitsForASentenceStillToBeSpoken) {
    player->play(pipeline::AlertLevel::INFO, QStringLiteral("primera"));
    clock->advance(350ms);  // the first sentence is spoken
    player->play(pipeline::AlertLevel::INFO, QStringLiteral("segunda"));
    clock->advance(20ms);
    speech->finish();  // the first one ends before the second one's turn at 0.7 s
    clock->advance(300ms);
    EXPECT_TRUE(active());
    clock->advance(30ms);
    EXPECT_EQ(log->spoken.size(), 2);
    clock->advance(1000ms);
    EXPECT_TRUE(active());
    EXPECT_EQ(player->audioSession().deactivations(), 0);
}

TEST_F(AlertPlayerTest, SilenceCancelsWhatIsPendingAndStopsEverythingAtOnce) {
    player->play(pipeline::AlertLevel::DANGER, QStringLiteral("pendiente"));
    clock->advance(100ms);
    player->silence();
    EXPECT_FALSE(active());
    EXPECT_EQ(log->toneStops, 1);
    clock->advance(5000ms);
    EXPECT_TRUE(log->spoken.isEmpty());
    EXPECT_FALSE(active());

    // While speaking: the sentence stops, and its late release changes nothing.
    player->play(pipeline::AlertLevel::WARNING, QStringLiteral("hablando"));
    clock->advance(350ms);
    ASSERT_TRUE(speech->isSpeaking());
    player->silence();
    EXPECT_FALSE(speech->isSpeaking());
    EXPECT_FALSE(active());
    clock->advance(5000ms);
    EXPECT_FALSE(active());
    EXPECT_EQ(player->audioSession().activations(), 2);
    EXPECT_EQ(player->audioSession().deactivations(), 2);
}

TEST_F(AlertPlayerTest, PrepareStartsTheSpeechEngine) {
    player->prepare();
    EXPECT_EQ(log->prepares, 1);
}

// The same player on the platform's timers: the order and the minimum delays hold in real time too. Only
// lower bounds are checked tightly (precise timers never fire early); upper bounds are generous for busy
// machines.
class AlertPlayerOnTimersTest : public testing::Test {
protected:
    AlertPlayerOnTimersTest() {
        auto speech = std::make_unique<FakeSpeech>(log);
        this->speech = speech.get();
        player = std::make_unique<AlertPlayer>(AlertPlayer::Backends{
            std::move(speech), std::make_unique<FakeTones>(log), std::make_unique<TimerScheduler>()});
    }

    std::shared_ptr<OutputLog> log = std::make_shared<OutputLog>();
    FakeSpeech* speech = nullptr;
    std::unique_ptr<AlertPlayer> player;
};

TEST_F(AlertPlayerOnTimersTest, SpeechFollowsTheToneAndTheSessionFollowsTheSpeech) {
    QElapsedTimer clock;
    clock.start();
    player->play(pipeline::AlertLevel::INFO, SENTENCE);
    ASSERT_TRUE(test::waitUntil([&] { return !log->spoken.isEmpty(); }, 10s));
    EXPECT_GE(clock.elapsed(), 350);

    clock.restart();
    speech->finish();
    ASSERT_TRUE(test::waitUntil([&] { return !player->sessionActive(); }, 10s));
    EXPECT_GE(clock.elapsed(), 300);
}

TEST_F(AlertPlayerOnTimersTest, WithoutVoiceTheSessionLastsASecond) {
    player->setVoice(false);
    QElapsedTimer clock;
    clock.start();
    player->play(pipeline::AlertLevel::DANGER, SENTENCE);
    ASSERT_TRUE(test::waitUntil([&] { return !player->sessionActive(); }, 10s));
    EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(AlertPlayerOnTimersTest, WorkLeftPendingDiesWithThePlayer) {
    player->play(pipeline::AlertLevel::DANGER, SENTENCE);
    player.reset();
    test::spinFor(600ms);
    EXPECT_TRUE(log->spoken.isEmpty());
}

}  // namespace
}  // namespace tarvelin::app
