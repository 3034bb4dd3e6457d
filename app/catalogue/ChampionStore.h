#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include "catalogue/Champion.h"
#include "catalogue/ChampionCache.h"
#include "catalogue/DecodeBGRA.h"
#include "catalogue/ServiceClient.h"
#include "catalogue/StoreError.h"

namespace tarvelin::app {

// Where the store finds its data (ChampionStore::Options).
struct ChampionStoreOptions {
    // The static-data service's origin. Empty: offline, every request fails at once with
    // NotConnectedToInternet and only the cache is used.
    QUrl baseUrl{QStringLiteral("https://ddragon.leagueoflegends.com")};
    // Root of the versioned disk cache; empty: QStandardPaths::CacheLocation + "/ddragon".
    QString cacheRoot;
    // Idle timeout of each request.
    std::chrono::milliseconds timeout{15000};
};

// The champion catalogue: the Spanish champion list and the portraits, from the static-data service with a
// versioned disk cache and a fallback to older cached versions when the service is out of reach.
//
//   load():  versions list ─ok─▶ newest V ─▶ cached list of V parses? ─yes─▶ publish V, status ""
//              │ fails / unusable                 │ no (missing or damaged)
//              │                                  ▼
//              │                     fetch list of V ─ok, parses─▶ cache it, publish V, status ""
//              ▼                                  │ fails
//            fallback ◀───────────────────────────┘
//            first cached version (newest first) whose list parses: publish it with the offline text;
//            none: the failure text, list and version unchanged.
//
// GUI thread only. Requests never block it; the small cache reads and writes run on it between requests.
// Callbacks run later on the GUI thread, never inside the call that starts them, and not at all once their
// `context` (when one is given) or the store is gone.
class ChampionStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList champions READ champions NOTIFY championsChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)

public:
    using Options = ChampionStoreOptions;

    static inline const QString STATUS_LOADING = QStringLiteral("Cargando campeones…");
    static inline const QString STATUS_FAILED =
        QStringLiteral("No se pudo cargar la lista de campeones. Revisa tu conexión.");
    // Body caps: a larger answer is a failed request.
    static constexpr qint64 MAX_LIST_BYTES = 8 * 1024 * 1024;
    static constexpr qint64 MAX_PORTRAIT_BYTES = 1024 * 1024;

    explicit ChampionStore(Options options = {}, QObject* parent = nullptr);

    // QML form: a QVariantMap {"id", "name"} per champion, sorted by name.
    QVariantList champions() const { return championsVariant_; }
    const QList<Champion>& championList() const { return champions_; }
    // STATUS_LOADING at first; empty after a load from the service or the newest version's cache; otherwise
    // the offline text or STATUS_FAILED.
    QString status() const { return status_; }
    // The data version of the current list; empty (absent) until a list is loaded.
    QString version() const { return version_.value_or(QString()); }
    std::optional<QString> versionValue() const { return version_; }
    const QString& cacheRoot() const { return cache_.root(); }

    // Fills the list, version and status (never fails; see the picture above). Does nothing when the list
    // is already loaded. `done` runs when this load has finished. Two loads may overlap; each publishes a
    // whole list.
    void load(QObject* context, std::function<void()> done = {});
    Q_INVOKABLE void load() { load(nullptr, {}); }

    // The portrait PNG of `id`: the first cached copy (current version first, then every cached version,
    // newest first), else fetched for the current version and cached. Fails with BadUrl for an id that is
    // not plain letters and digits (before any request or file access), NotConnectedToInternet when nothing
    // is cached and no version is known, CannotParseResponse when the answer is not an image, else with the
    // request's error. `error` is meaningful only when `png` is absent.
    void iconPNG(const QString& id, QObject* context,
                 std::function<void(std::optional<QByteArray> png, StoreError error)> done);

    // The portrait's service URL for the current version (the id is not checked); empty without a version
    // or when offline.
    Q_INVOKABLE QUrl iconURL(const QString& id) const;

    // "Sin conexión: usando la lista guardada (<version>)".
    static QString offlineStatus(const QString& version);

Q_SIGNALS:
    void championsChanged();
    void statusChanged();
    void versionChanged();

private:
    using Finish = std::function<void()>;

    void onVersions(const ServiceReply& reply, const Finish& finish);
    void fetchList(const QString& version, const Finish& finish);
    void fallBack(const Finish& finish);
    void publish(QList<Champion> champions, const QString& version, const QString& status);
    void setStatus(const QString& status);

    ServiceClient client_;
    ChampionCache cache_;
    QList<Champion> champions_;
    QVariantList championsVariant_;
    QString status_ = STATUS_LOADING;
    std::optional<QString> version_;
};

}  // namespace tarvelin::app
