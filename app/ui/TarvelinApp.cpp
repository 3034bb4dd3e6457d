#include "ui/TarvelinApp.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QQuickWindow>
#include <QTimer>

#include "demo/DemoCatalogue.h"
#include "frames/CameraController.h"
#include "model/AppImageProvider.h"
#include "model/AppModel.h"
#include "output/AlertPlayer.h"
#include "settings/Settings.h"
#include "watch/WatchController.h"

// The screens' QML module is linked in statically.
Q_IMPORT_QML_PLUGIN(TarvelinPlugin)

namespace tarvelin::app {

namespace {

// A screenshot waits for the window's first frame, but never longer than this.
constexpr int FIRST_FRAME_WAIT_MS = 5000;

}  // namespace

TarvelinApp::TarvelinApp(LaunchOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    clock_.start();
}

TarvelinApp::~TarvelinApp() {
    // The screens go first, then the model (its watch controller stops the camera and silences the player).
    engine_.reset();
    model_.reset();
}

bool TarvelinApp::prepareDemo(QString* error) {
    // A scratch scope per run: the demo starts the same every time and never touches the user's choices.
    demoDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvelin-demo-XXXXXX"));
    if (!demoDir_->isValid() || !writeDemoCatalogue(demoDir_->filePath(QStringLiteral("catalogue")))) {
        *error = QStringLiteral("No se pudo preparar la demostración en %1.").arg(QDir::tempPath());
        return false;
    }
    return true;
}

bool TarvelinApp::start(QString* error) {
    AppModel::Options modelOptions;
    if (options_.demo) {
        if (!prepareDemo(error)) {
            return false;
        }
        modelOptions.settingsPath = demoDir_->filePath(QStringLiteral("ajustes.ini"));
        modelOptions.store.baseUrl = QUrl();  // offline: the demo's catalogue only
        modelOptions.store.cacheRoot = demoDir_->filePath(QStringLiteral("catalogue"));
    }
    if (options_.alerts) {
        alertLog_ = AlertLog::open(*options_.alerts, error);
        if (!alertLog_) {
            return false;
        }
    }
    model_ = std::make_unique<AppModel>(std::move(modelOptions));

    if (options_.demo) {
        // Set up as a user who framed the demo's minimap and chose its jungler once.
        model_->settingsStore().setQuad(demoQuad());
        model_->choose(demoChampionId(), demoChampionName());
        model_->cameraController().useDemo();
    } else if (options_.video) {
        model_->cameraController().useVideo(*options_.video);
    }
    if (alertLog_) {
        connect(model_.get(), &AppModel::alertAnnounced, this,
                [this](const pipeline::PipelineAlert& alert) { alertLog_->write(clock_.elapsed(), alert); });
    }

    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    engine_->addImageProvider(QString::fromLatin1(AppImageProvider::PROVIDER_ID),
                              model_->makeImageProvider());
    engine_->setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue(model_.get())}});
    engine_->load(QUrl(QStringLiteral("qrc:/Tarvelin/Main.qml")));
    if (window() == nullptr) {
        *error = QStringLiteral("No se pudo cargar la interfaz de Tarvelin.");
        return false;
    }

    // The speech engine takes seconds to start: start it now, once the window is up, so the first alert is
    // spoken on time. A run that only takes a screenshot never speaks and would wait for it at exit.
    if (!options_.screenshot) {
        QTimer::singleShot(0, &model_->alertPlayer(), &AlertPlayer::prepare);
    }
    if (options_.watch) {
        // The setup screen presents the camera screen as soon as the watch has it open.
        model_->watchController().enterMonitor();
        model_->watchController().startWatching();
    }
    if (options_.screenshot) {
        scheduleScreenshot();
    }
    return true;
}

QQuickWindow* TarvelinApp::window() const {
    if (!engine_ || engine_->rootObjects().isEmpty()) {
        return nullptr;
    }
    return qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
}

void TarvelinApp::scheduleScreenshot() {
    connect(window(), &QQuickWindow::frameSwapped, this, &TarvelinApp::firstFrameShown,
            Qt::SingleShotConnection);
    QTimer::singleShot(FIRST_FRAME_WAIT_MS, this, &TarvelinApp::firstFrameShown);
}

void TarvelinApp::firstFrameShown() {
    if (screenshotTimed_) {
        return;
    }
    screenshotTimed_ = true;
    QTimer::singleShot(static_cast<int>(options_.afterSeconds * 1000.0), this, &TarvelinApp::takeScreenshot);
}

void TarvelinApp::takeScreenshot() {
    const QImage image = window()->grabWindow();
    if (image.isNull() || !image.save(*options_.screenshot, "PNG")) {
        qCritical(
            "%s",
            qUtf8Printable(QStringLiteral("No se pudo guardar la captura en %1.").arg(*options_.screenshot)));
        Q_EMIT finished(1);
        return;
    }
    Q_EMIT finished(0);
}

}  // namespace tarvelin::app
