/*
 * Builds the app's parts from the options and connects the processor's outputs to the published
 * result, preview, loupe and alert banner. Settings changes become player switches, processor
 * configuration and champion portrait loads. Portraits are fetched through the store
 * asynchronously, checked against the still-chosen champion, decoded, handed to the processor as a
 * template and published to every image provider under a new generation. The destructor tears the
 * parts down in a fixed order so no frame, queued call or event-loop delivery reaches a
 * half-destroyed model.
 */
#include "model/AppModel.h"

#include <QCoreApplication>
#include <span>
#include <vector>

#include "demo/DemoSource.h"
#include "frames/CameraController.h"
#include "frames/FrameProcessor.h"
#include "model/AlertPick.h"
#include "model/AppImageProvider.h"
#include "model/MinimapFraming.h"
#include "model/MonitorTexts.h"
#include "output/AlertPlayer.h"
#include "settings/Settings.h"
#include "watch/AppWatchDevices.h"
#include "watch/WatchController.h"

namespace tarvelin::app {

namespace {

// Names under which pictures are kept in every provider; each forms the first segment of the image
// URL.
const QString CHAMPION_PICTURE = QStringLiteral("champion");
const QString LOUPE_PICTURE = QStringLiteral("loupe");

std::unique_ptr<Settings> makeSettings(const std::optional<QString>& path) {
    return path ? std::make_unique<Settings>(*path) : std::make_unique<Settings>();
}

QUrl pictureUrl(const QString& name, int generation) {
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QString::fromLatin1(AppImageProvider::PROVIDER_ID), name)
                    .arg(generation));
}

// Absent text becomes an invalid QVariant rather than an empty string.
QVariant optionalText(const std::optional<std::string>& text) {
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

}  // namespace

// Each part is made after the parts it takes by reference: the camera needs the settings and
// processor, the watch devices need the camera, processor and player, and the framing needs the
// watch.
AppModel::AppModel(Options options, QObject* parent)
    : QObject(parent),
      settings_(makeSettings(options.settingsPath)),
      store_(std::make_unique<ChampionStore>(std::move(options.store))),
      processor_(std::make_unique<FrameProcessor>()),
      camera_(std::make_unique<CameraController>(*settings_, *processor_, makeDemoSource)),
      player_(std::make_unique<AlertPlayer>()),
      watch_(std::make_unique<WatchController>(
          std::make_unique<AppWatchDevices>(*camera_, *processor_, *player_))),
      framing_(std::make_unique<MinimapFraming>(*settings_, *processor_, *watch_)) {
    // One shot, restarted by each announced alert, so the banner clears bannerMs after the last
    // one.
    alertClear_.setSingleShot(true);
    alertClear_.setInterval(options.bannerMs);
    connect(&alertClear_, &QTimer::timeout, this, [this] {
        lastAlert_.reset();
        Q_EMIT lastAlertChanged();
    });

    // Settings are re-applied after each change has landed, on the next turn of the event loop.
    connect(settings_.get(), &Settings::changed, this, &AppModel::applySettings, Qt::QueuedConnection);

    // Records a quad the follower moved as already configured, so when the framing later stores
    // that quad in the settings, configureProcessor sees no change and does not restart following.
    connect(processor_.get(), &FrameProcessor::framed, this, [this](const pipeline::FramingStep& step) {
        if (step.moved && step.quad.has_value()) {
            configuredQuad_ = step.quad;
        }
    });
    // Following ends with watching: the processor takes the stored quad again (the followed one, stored just
    // before by the framing's flush).
    connect(watch_.get(), &WatchController::watchingChanged, this, [this] {
        if (!watch_->watching()) {
            configureProcessor(true);
        }
    });
    connect(processor_.get(), &FrameProcessor::resultReady, this,
            [this](const pipeline::FrameResult& result) {
                result_ = result;
                Q_EMIT resultChanged();
            });
    connect(processor_.get(), &FrameProcessor::alertsReady, this,
            [this](const QList<pipeline::PipelineAlert>& alerts) { announce(alerts); });
    connect(processor_.get(), &FrameProcessor::loupeReady, this, &AppModel::setLoupe);
    connect(processor_.get(), &FrameProcessor::previewReady, this, [this](const QImage& frame) {
        preview_ = frame;
        Q_EMIT previewFrameChanged();
    });

    // Applies the settings once at start; this configures the processor and schedules a portrait
    // load when a champion is already chosen.
    applySettings();
}

AppModel::~AppModel() {
    // An open camera screen is left first, while what it drives (camera, processor, player) is whole.
    framing_.reset();
    watch_.reset();
    // Members are destroyed before QObject cuts this model's connections: frame results and settings changes
    // must not reach a model that is going away, nor the calls already queued for it.
    disconnect(processor_.get(), nullptr, this, nullptr);
    disconnect(settings_.get(), nullptr, this, nullptr);
    // Drops calls already queued for this model, such as an applySettings posted by a settings
    // change.
    QCoreApplication::removePostedEvents(this);
    // The camera feeds the processor: stop it first so no frame arrives while the processor shuts down.
    camera_->stop();
    // Closing the audio output runs the event loop, so it goes here, while every field is still whole for
    // whatever that loop delivers (a pending portrait load, a catalogue reply).
    player_.reset();
}

// The new provider starts with the current pictures. It is held by QPointer, so once its engine
// deletes it, the entry turns null and publishToProviders drops it.
AppImageProvider* AppModel::makeImageProvider() {
    auto* provider = new AppImageProvider();
    provider->put(CHAMPION_PICTURE, championPicture_);
    provider->put(LOUPE_PICTURE, loupe_);
    providers_.append(provider);
    return provider;
}

QUrl AppModel::championImage() const {
    // No picture gives an empty URL; otherwise the generation makes each new picture a distinct
    // URL.
    return championPicture_.isNull() ? QUrl() : pictureUrl(CHAMPION_PICTURE, championGeneration_);
}

QUrl AppModel::loupe() const {
    return loupe_.isNull() ? QUrl() : pictureUrl(LOUPE_PICTURE, loupeGeneration_);
}

// Flattens the result into plain maps for QML; an absent zone text or last-seen time becomes an
// invalid QVariant.
QVariantMap AppModel::resultMap() const {
    QVariantList icons;
    icons.reserve(static_cast<qsizetype>(result_.icons.size()));
    for (const pipeline::DetectedIcon& icon : result_.icons) {
        icons.append(QVariantMap{{QStringLiteral("id"), icon.id},
                                 {QStringLiteral("x"), icon.x},
                                 {QStringLiteral("y"), icon.y},
                                 {QStringLiteral("radius"), icon.radius},
                                 {QStringLiteral("isJungler"), icon.isJungler}});
    }
    return {
        {QStringLiteral("icons"), icons},
        {QStringLiteral("junglerVisible"), result_.junglerVisible},
        {QStringLiteral("zoneText"), optionalText(result_.zoneText)},
        {QStringLiteral("lastSeenAgo"), result_.lastSeenAgo ? QVariant(*result_.lastSeenAgo) : QVariant()},
        {QStringLiteral("elapsedMs"), static_cast<qlonglong>(result_.elapsedMs)}};
}

int AppModel::lastAlertLevel() const {
    return static_cast<int>(lastAlert_ ? lastAlert_->level : pipeline::AlertLevel::UNKNOWN);
}

QString AppModel::lastAlertText() const {
    return lastAlert_ ? QString::fromStdString(lastAlert_->text) : QString();
}

void AppModel::choose(const QString& id, const QString& name) {
    settings_->setChampionId(id);
    settings_->setChampionName(name);
}

void AppModel::retryChampionIconIfNeeded() {
    // Acts only when a champion is chosen and its picture is missing; the load runs on the next
    // event-loop turn.
    if (!championPicture_.isNull() || !settings_->championIdValue()) {
        return;
    }
    QTimer::singleShot(0, this, &AppModel::loadChampionIcon);
}

void AppModel::announce(const QList<pipeline::PipelineAlert>& alerts) {
    const std::optional<pipeline::PipelineAlert> pick =
        mostSevereAlert(std::span<const pipeline::PipelineAlert>(alerts.constData(), alerts.size()));
    // An empty list changes nothing: the current banner and its clear timer stay as they are.
    if (!pick) {
        return;
    }
    player_->play(pick->level, QString::fromStdString(pick->text));
    lastAlert_ = pick;
    Q_EMIT lastAlertChanged();
    alertClear_.start();  // restarting cancels the previous clear
    Q_EMIT alertAnnounced(*pick);
}

void AppModel::testAlert() {
    // Goes through announce like engine alerts do, so it plays, shows the banner and is emitted
    // without a kind.
    announce(QList<pipeline::PipelineAlert>{
        {pipeline::AlertLevel::DANGER, settings_->testAlertText().toStdString(), std::nullopt}});
}

QString AppModel::statusText(bool monitoring) const {
    return monitorStatusText(result_, settings_->championIdValue().has_value(), monitoring);
}

QString AppModel::detailText() const {
    // Outside watching, the minimap counts as in view; while watching, the watch controller
    // decides.
    return monitorDetailText(result_, !watch_->watching() || watch_->minimapInView());
}

// Every settings change lands here, so each step tolerates repeats. configureProcessor skips
// unchanged values, and the portrait reloads, on the next event-loop turn, only when the chosen id
// differs from the last one requested.
void AppModel::applySettings() {
    player_->setVoice(settings_->voice());
    player_->setSounds(settings_->sounds());
    player_->setVibrate(settings_->vibrate());
    configureProcessor(false);
    processor_->setEnhancement(settings_->enhanceImage());
    processor_->setFollowing(settings_->followMinimap());
    const std::optional<QString> chosen = settings_->championIdValue();
    if (chosen != loadedChampion_) {
        loadedChampion_ = chosen;
        QTimer::singleShot(0, this, &AppModel::loadChampionIcon);
    }
}

// With always false, reconfigures only on a change. For example, following moves the quad to Q,
// framed sets configuredQuad_ to Q, the framing stores Q, and the queued applySettings finds map
// and quad equal and leaves the processor alone. always true forces the call, as when watching
// ends.
void AppModel::configureProcessor(bool always) {
    std::map<std::string, std::string> map = settings_->engineMap();
    const pipeline::FrameQuad quad = settings_->quad();
    if (!always && map == configuredMap_ && configuredQuad_ == quad) {
        return;
    }
    processor_->configure(map, quad);
    configuredMap_ = std::move(map);
    configuredQuad_ = quad;
}

void AppModel::loadChampionIcon() {
    const std::optional<QString> id = settings_->championIdValue();
    if (!id) {
        // No champion: clears the bytes, the shown picture and the processor's template.
        championPng_.clear();
        setChampionPicture(QImage());
        processor_->clearChampion();
        return;
    }
    setChampionError(std::nullopt);
    if (!store_->versionValue()) {
        // Without a version the store cannot name the portrait: load the list first, whatever comes of it.
        store_->load(this, [this, chosen = *id] { requestIcon(chosen); });
        return;
    }
    requestIcon(*id);
}

void AppModel::requestIcon(const QString& id) {
    // The store's error kind is not used: any missing PNG counts as a failure.
    store_->iconPNG(id, this, [this, id](std::optional<QByteArray> png, StoreError) {
        if (!png) {
            iconFailed(id);
            return;
        }
        iconArrived(id, *png);
    });
}

void AppModel::iconArrived(const QString& id, const QByteArray& png) {
    if (settings_->championIdValue() != id) {
        return;  // the user chose another champion meanwhile: this portrait is stale
    }
    const std::optional<DecodedImage> decoded = decodeBGRA(png);
    if (!decoded) {
        iconFailed(id);
        return;
    }
    // The processor gets the template before the picture is shown; a failed decode leaves the
    // previous picture and template in place.
    processor_->setChampion(id, decoded->bgra, decoded->width, decoded->height);
    championPng_ = png;
    setChampionPicture(decoded->picture);
}

void AppModel::iconFailed(const QString& id) {
    // A failure for a champion no longer chosen is ignored; for the current one it only sets the
    // error text.
    if (settings_->championIdValue() == id) {
        setChampionError(QString::fromUtf8(CHAMPION_ERROR_TEXT));
    }
}

void AppModel::setChampionError(std::optional<QString> error) {
    if (error == championError_) {
        return;
    }
    championError_ = std::move(error);
    Q_EMIT championErrorChanged();
}

void AppModel::setChampionPicture(const QImage& picture) {
    // Null over null changes nothing. Any other call bumps the generation, even for the same
    // image, so QML reloads.
    if (picture.isNull() && championPicture_.isNull()) {
        return;
    }
    championPicture_ = picture;
    ++championGeneration_;
    publishToProviders(CHAMPION_PICTURE, championPicture_);
    Q_EMIT championImageChanged();
}

void AppModel::setLoupe(const QImage& image) {
    // Every loupe gets a new generation; a null loupe removes it from the providers and yields an
    // empty URL.
    loupe_ = image;
    ++loupeGeneration_;
    publishToProviders(LOUPE_PICTURE, loupe_);
    Q_EMIT loupeChanged();
}

void AppModel::publishToProviders(const QString& name, const QImage& image) {
    // Entries whose provider was deleted have turned null under QPointer and are dropped before
    // the loop uses them.
    providers_.removeAll(nullptr);
    for (const QPointer<AppImageProvider>& provider : providers_) {
        provider->put(name, image);
    }
}

}  // namespace tarvelin::app
