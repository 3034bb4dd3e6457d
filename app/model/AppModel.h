#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/ChampionStore.h"
#include "tarvelin/pipeline/facade/FrameResult.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app {

class AlertPlayer;
class AppImageProvider;
class CameraController;
class FrameProcessor;
class MinimapFraming;
class Settings;
class WatchController;

// A banner stays 4 s after the last alert: long enough to read a sentence at a glance.
inline constexpr int BANNER_DURATION_MS = 4000;

// How an app model is made: the user's own settings and the publisher's catalogue, or another scope (the
// demo's).
struct AppModelOptions {
    std::optional<QString> settingsPath;  // a separate settings file (the demo's); absent = the user's
    ChampionStore::Options store;         // where the catalogue comes from and is cached
    int bannerMs = BANNER_DURATION_MS;    // how long a banner stays after the last alert
};

// The app's root object: owns the settings store, the champion store, the frame processor, the camera
// controller and the alert player (made in that order, never replaced), wires them together and publishes
// what the screens draw. Lives on the GUI thread for the life of the process.
//
//   settings changed ──▶ applySettings: switches → player, engine map + quad → processor,
//                        a different champion → loadChampionIcon
//   processor ──▶ result, loupe, preview; alerts ──▶ announce: the most severe one is played and shown 4 s
//
// Portrait states: none (no image, engine without template) → loading (error cleared) → loaded (image, engine
// has the template) or failed (error text; the previous image and template stay).
class AppModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("output/AlertPlayer.h")
    Q_MOC_INCLUDE("frames/CameraController.h")
    Q_MOC_INCLUDE("frames/FrameProcessor.h")
    Q_MOC_INCLUDE("settings/Settings.h")
    Q_MOC_INCLUDE("watch/WatchController.h")
    Q_MOC_INCLUDE("model/MinimapFraming.h")
    Q_PROPERTY(tarvelin::app::Settings* settings READ settingsPtr CONSTANT)
    Q_PROPERTY(tarvelin::app::ChampionStore* store READ storePtr CONSTANT)
    Q_PROPERTY(tarvelin::app::FrameProcessor* processor READ processorPtr CONSTANT)
    Q_PROPERTY(tarvelin::app::CameraController* camera READ cameraPtr CONSTANT)
    Q_PROPERTY(tarvelin::app::AlertPlayer* player READ playerPtr CONSTANT)
    Q_PROPERTY(tarvelin::app::WatchController* watch READ watchPtr CONSTANT)
    Q_PROPERTY(tarvelin::app::MinimapFraming* framing READ framingPtr CONSTANT)
    Q_PROPERTY(QUrl championImage READ championImage NOTIFY championImageChanged)
    Q_PROPERTY(QString championError READ championError NOTIFY championErrorChanged)
    Q_PROPERTY(QVariantMap result READ resultMap NOTIFY resultChanged)
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY lastAlertChanged)
    // The banner's alert: its level (a pipeline::AlertLevel, named in QML as AlertLevel.DANGER, …) and
    // sentence; UNKNOWN and empty while no banner is shown.
    Q_PROPERTY(int lastAlertLevel READ lastAlertLevel NOTIFY lastAlertChanged)
    Q_PROPERTY(QString lastAlertText READ lastAlertText NOTIFY lastAlertChanged)
    Q_PROPERTY(QUrl loupe READ loupe NOTIFY loupeChanged)
    Q_PROPERTY(QImage previewFrame READ previewFrame NOTIFY previewFrameChanged)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY previewFrameChanged)

public:
    static constexpr int BANNER_MS = BANNER_DURATION_MS;
    static constexpr const char* CHAMPION_ERROR_TEXT =
        "No se pudo bajar el ícono del campeón. Revisa tu conexión.";

    using Options = AppModelOptions;

    explicit AppModel(Options options = {}, QObject* parent = nullptr);
    ~AppModel() override;

    Settings& settingsStore() { return *settings_; }
    ChampionStore& championStore() { return *store_; }
    FrameProcessor& frameProcessor() { return *processor_; }
    CameraController& cameraController() { return *camera_; }
    AlertPlayer& alertPlayer() { return *player_; }
    WatchController& watchController() { return *watch_; }
    MinimapFraming& minimapFraming() { return *framing_; }

    // A provider for a QML engine ("image://tarvelin/..."); the engine owns it, the model keeps it filled.
    AppImageProvider* makeImageProvider();

    QUrl championImage() const;
    bool hasChampionImage() const { return !championPicture_.isNull(); }
    QString championError() const { return championError_.value_or(QString()); }
    const pipeline::FrameResult& result() const { return result_; }
    QVariantMap resultMap() const;
    bool hasAlert() const { return lastAlert_.has_value(); }
    std::optional<pipeline::PipelineAlert> lastAlert() const { return lastAlert_; }
    int lastAlertLevel() const;
    QString lastAlertText() const;
    QUrl loupe() const;
    QImage previewFrame() const { return preview_; }
    // The chosen champion's portrait as the store returned it (PNG bytes), empty when none is shown.
    QByteArray championPictureForTests() const { return championPng_; }
    // The picture's shape (the preview keeps the frame's aspect): what the frame view letterboxes.
    QSize frameSize() const { return preview_.size(); }

    // Stores the champion's id, then its name; each change re-applies the settings.
    Q_INVOKABLE void choose(const QString& id, const QString& name);
    // Asks for the chosen champion's portrait again when it is still missing (after the list has loaded).
    Q_INVOKABLE void retryChampionIconIfNeeded();
    // Plays the most severe alert of the list and shows it as the banner for BANNER_MS.
    void announce(const QList<pipeline::PipelineAlert>& alerts);
    // The setup screen's sample alert: the role's sentence at DANGER, without a kind.
    Q_INVOKABLE void testAlert();

    Q_INVOKABLE QString statusText(bool monitoring) const;
    Q_INVOKABLE QString detailText() const;

Q_SIGNALS:
    void championImageChanged();
    void championErrorChanged();
    void resultChanged();
    void lastAlertChanged();
    void loupeChanged();
    void previewFrameChanged();
    // Every alert that was played, as it was played (its kind is absent for alerts that did not come from
    // the engine).
    void alertAnnounced(const tarvelin::pipeline::PipelineAlert& alert);

private:
    Settings* settingsPtr() { return settings_.get(); }
    ChampionStore* storePtr() { return store_.get(); }
    FrameProcessor* processorPtr() { return processor_.get(); }
    CameraController* cameraPtr() { return camera_.get(); }
    AlertPlayer* playerPtr() { return player_.get(); }
    WatchController* watchPtr() { return watch_.get(); }
    MinimapFraming* framingPtr() { return framing_.get(); }

    void applySettings();
    void configureProcessor(bool always);
    void loadChampionIcon();
    void requestIcon(const QString& id);
    void iconArrived(const QString& id, const QByteArray& png);
    void iconFailed(const QString& id);
    void setChampionError(std::optional<QString> error);
    void setChampionPicture(const QImage& picture);
    void setLoupe(const QImage& image);
    void publishToProviders(const QString& name, const QImage& image);

    // Owned, in this order of creation (and destroyed in reverse).
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<ChampionStore> store_;
    std::unique_ptr<FrameProcessor> processor_;
    std::unique_ptr<CameraController> camera_;
    std::unique_ptr<AlertPlayer> player_;
    // Made last: the camera screen's workflow, driving the camera, the processor and the player, and the
    // quad's upkeep from what the camera sees.
    std::unique_ptr<WatchController> watch_;
    std::unique_ptr<MinimapFraming> framing_;

    // What the processor was last configured with, and the quad it uses as far as its outputs tell: a quad
    // that following moved and that then lands in the settings needs no configuring again (which would start
    // the follower afresh).
    std::map<std::string, std::string> configuredMap_;
    std::optional<pipeline::FrameQuad> configuredQuad_;

    std::optional<QString> loadedChampion_;  // the champion whose portrait was last requested
    QImage championPicture_;
    QByteArray championPng_;
    std::optional<QString> championError_;
    int championGeneration_ = 0;
    pipeline::FrameResult result_;
    std::optional<pipeline::PipelineAlert> lastAlert_;
    QTimer alertClear_;
    QImage loupe_;
    int loupeGeneration_ = 0;
    QImage preview_;
    QList<QPointer<AppImageProvider>> providers_;
};

}  // namespace tarvelin::app
