#include "model/AppModel.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "EventLoop.h"
#include "frames/FrameProcessor.h"
#include "output/AlertPlayer.h"
#include "settings/Settings.h"

namespace tarvelin::app {
namespace {

using namespace std::chrono_literals;
using test::spinFor;
using test::waitUntil;

// An offline catalogue on disk: version 13.1 with two champions whose portraits are plain colours, and a
// third champion in the list whose portrait was never cached.
class AppModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString version = dir_.filePath(QStringLiteral("cache/13.1"));
        ASSERT_TRUE(QDir().mkpath(version + QStringLiteral("/icons")));
        writeFile(version + QStringLiteral("/champion_es_MX.json"),
                  R"({"data":{"Ahri":{"id":"Ahri","name":"Ahri"},"Zed":{"id":"Zed","name":"Zed"},)"
                  R"("Nami":{"id":"Nami","name":"Nami"}}})");
        writeFile(version + QStringLiteral("/icons/Ahri.png"), png(Qt::red));
        writeFile(version + QStringLiteral("/icons/Zed.png"), png(Qt::blue));
    }

    std::unique_ptr<AppModel> makeModel() {
        AppModel::Options options;
        options.settingsPath = dir_.filePath(QStringLiteral("settings.ini"));
        options.store.baseUrl = QUrl();  // offline: only what is cached
        options.store.cacheRoot = dir_.filePath(QStringLiteral("cache"));
        options.bannerMs = 300;
        auto model = std::make_unique<AppModel>(std::move(options));
        model->settingsStore().setVoice(false);
        model->settingsStore().setSounds(false);
        return model;
    }

    static QByteArray png(Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
};

TEST_F(AppModelTest, ChoosingAChampionLoadsItsPortraitOnce) {
    auto model = makeModel();
    QSignalSpy imageChanges(model.get(), &AppModel::championImageChanged);
    model->choose(QStringLiteral("Ahri"), QStringLiteral("Ahri"));
    ASSERT_TRUE(waitUntil([&] { return !model->championImage().isEmpty(); }));
    EXPECT_EQ(model->championError(), QString());
    EXPECT_EQ(model->settingsStore().championName(), QStringLiteral("Ahri"));

    // Other settings, or the same champion again, leave the portrait alone.
    model->settingsStore().setRole(Role::TOP);
    model->choose(QStringLiteral("Ahri"), QStringLiteral("Ahri"));
    spinFor(200ms);
    EXPECT_EQ(imageChanges.count(), 1);

    // Clearing the champion clears the picture.
    model->settingsStore().setChampionId(QString());
    model->settingsStore().setChampionName(QString());
    ASSERT_TRUE(waitUntil([&] { return model->championImage().isEmpty(); }));
}

TEST_F(AppModelTest, OnlyTheLastChosenChampionsPortraitArrives) {
    auto model = makeModel();
    model->choose(QStringLiteral("Ahri"), QStringLiteral("Ahri"));
    model->choose(QStringLiteral("Zed"), QStringLiteral("Zed"));
    ASSERT_TRUE(waitUntil([&] { return !model->championImage().isEmpty(); }));
    spinFor(200ms);
    EXPECT_EQ(model->championPictureForTests(), png(Qt::blue));
}

TEST_F(AppModelTest, AFailedPortraitShowsTheErrorUntilAnotherChampionIsChosen) {
    auto model = makeModel();
    model->choose(QStringLiteral("Nami"), QStringLiteral("Nami"));  // listed, never cached, no network
    ASSERT_TRUE(waitUntil([&] { return !model->championError().isEmpty(); }));
    EXPECT_EQ(model->championError(),
              QStringLiteral("No se pudo bajar el ícono del campeón. Revisa tu conexión."));
    EXPECT_TRUE(model->championImage().isEmpty());

    model->choose(QStringLiteral("Zed"), QStringLiteral("Zed"));
    ASSERT_TRUE(waitUntil([&] { return !model->championImage().isEmpty(); }));
    EXPECT_EQ(model->championError(), QString());

    // With a picture shown, a retry asks for nothing.
    QSignalSpy errors(model.get(), &AppModel::championErrorChanged);
    model->retryChampionIconIfNeeded();
    spinFor(200ms);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(AppModelTest, TheBannerShowsTheMostSevereAlertAndStaysAfterTheLastOne) {
    using pipeline::AlertKind;
    using pipeline::AlertLevel;
    auto model = makeModel();
    std::vector<pipeline::PipelineAlert> announced;
    QObject::connect(model.get(), &AppModel::alertAnnounced,
                     [&](const pipeline::PipelineAlert& alert) { announced.push_back(alert); });
    const pipeline::PipelineAlert danger{AlertLevel::DANGER, "¡Cuidado! Jungla cerca de mid",
                                         AlertKind::DANGER};
    model->announce(QList<pipeline::PipelineAlert>{
        {AlertLevel::WARNING, "Jungla en río top", AlertKind::APPEARED}, danger});
    ASSERT_TRUE(model->hasAlert());
    EXPECT_EQ(model->lastAlertLevel(), static_cast<int>(AlertLevel::DANGER));
    EXPECT_EQ(announced, std::vector<pipeline::PipelineAlert>{danger});  // only the one that is spoken

    // A second alert before the first clears restarts the banner's time.
    spinFor(200ms);
    model->announce(
        QList<pipeline::PipelineAlert>{{AlertLevel::INFO, "Jungla en su jungla", AlertKind::ZONE_CHANGE}});
    spinFor(200ms);  // 400 ms after the first, 200 ms after the second
    ASSERT_TRUE(model->hasAlert());
    EXPECT_EQ(model->lastAlertText(), QStringLiteral("Jungla en su jungla"));
    EXPECT_TRUE(waitUntil([&] { return !model->hasAlert(); }, 2s));
    EXPECT_EQ(model->lastAlertLevel(), static_cast<int>(AlertLevel::UNKNOWN));
    EXPECT_EQ(model->lastAlertText(), QString());

    model->announce(QList<pipeline::PipelineAlert>{});
    EXPECT_FALSE(model->hasAlert());
}

TEST_F(AppModelTest, TheTestAlertSpeaksTheRolesSentenceAsADanger) {
    auto model = makeModel();
    model->settingsStore().setRole(veldrin::core::Role::JUNGLE);
    model->testAlert();
    EXPECT_EQ(model->lastAlert(), (pipeline::PipelineAlert{pipeline::AlertLevel::DANGER,
                                                           "¡Invasión! Jungla enemigo en tu jungla top"}));
}

// Closing the audio output runs the event loop while the model is being destroyed: a settings change queued
// just before, or a frame result arriving then, must not reach the model any more.
TEST_F(AppModelTest, NothingQueuedReachesTheModelWhileItIsDestroyed) {
    auto model = makeModel();
    FrameProcessor& processor = model->frameProcessor();
    QImage frame(4, 4, QImage::Format_RGB32);
    frame.fill(Qt::green);
    Q_EMIT processor.previewReady(frame);
    ASSERT_FALSE(model->previewFrame().isNull());

    int deliveredLate = 0;
    QObject::connect(model.get(), &AppModel::previewFrameChanged, [&] { ++deliveredLate; });
    // The alert player goes while the processor still exists; stand in for its audio output's event loop.
    QObject::connect(&model->alertPlayer(), &QObject::destroyed, [&] {
        Q_EMIT processor.previewReady(frame);
        Q_EMIT processor.resultReady(pipeline::FrameResult{});
        QCoreApplication::processEvents();
    });
    model->settingsStore().setVoice(true);
    model.reset();
    EXPECT_EQ(deliveredLate, 0);
}

}  // namespace
}  // namespace tarvelin::app
