#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QString>
#include <QTemporaryDir>

#include "ui/AlertLog.h"
#include "ui/LaunchOptions.h"

class QQuickWindow;

namespace tarvelin::app {

class AppModel;

// The app: one app model for the life of the process and the setup screen in the app's one window, set up
// as the command line asks (the demo with its own catalogue and settings, a video file as the camera,
// watching at once, the alert log, a screenshot).
//
//   start ─▶ [demo: scratch scope + offline catalogue] ─▶ AppModel ─▶ sources, alert log ─▶ window
//         ─▶ [--watch: monitor open, watching] ─▶ [--screenshot: first frame + wait ─▶ PNG ─▶ finished]
class TarvelinApp : public QObject {
    Q_OBJECT

public:
    explicit TarvelinApp(LaunchOptions options, QObject* parent = nullptr);
    ~TarvelinApp() override;

    // Builds the model and the window. False, with the Spanish reason in `error`, when something the
    // command line asked for cannot be set up (the demo's files, the alert log, the screens).
    bool start(QString* error);

    AppModel& model() { return *model_; }
    QQuickWindow* window() const;

Q_SIGNALS:
    // The run is over (after a screenshot): the process should exit with this code.
    void finished(int exitCode);

private:
    bool prepareDemo(QString* error);
    void openAlertLog();
    void scheduleScreenshot();
    void firstFrameShown();
    void takeScreenshot();

    LaunchOptions options_;
    QElapsedTimer clock_;  // alert times are measured from the start
    std::unique_ptr<QTemporaryDir> demoDir_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<AlertLog> alertLog_;
    bool screenshotTimed_ = false;
    // Made after the model and so destroyed before it: the screens hold the model until they go.
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

}  // namespace tarvelin::app
