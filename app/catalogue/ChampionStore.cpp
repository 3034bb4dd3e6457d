/*
 * Drives the catalogue. load chains the versions request, the newest version's cached or fetched
 * list and the cached fallback. publish then stores the list with its QVariantMap form and emits
 * only the signals whose values changed. iconPNG tries the cached portrait under each candidate
 * version before making one request for the current version. Each caller callback is wrapped by
 * guarded, and answers found without a request are posted through a zero-delay timer, so no
 * callback runs inside the call that asked for it. version_ links the list path and the portrait
 * path.
 */
#include "catalogue/ChampionStore.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantMap>

#include "catalogue/ChampionList.h"
#include "catalogue/DecodeBGRA.h"

namespace tarvelin::app {

namespace {

QString versionsPath() {
    return QStringLiteral("/api/versions.json");
}

QString listPath(const QString& version) {
    return QStringLiteral("/cdn/") + version + QStringLiteral("/data/") +
           QLatin1String(ChampionCache::LIST_LOCALE) + QStringLiteral("/champion.json");
}

QString portraitPath(const QString& version, const QString& id) {
    return QStringLiteral("/cdn/") + version + QStringLiteral("/img/champion/") + id + QStringLiteral(".png");
}

// One or more ASCII letters or digits: "Foo_1" and the empty text both fail.
bool isPlainId(const QString& id) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    return plain.match(id).hasMatch();
}

// A portrait must at least decode: a captive portal's page answered with status 200 would otherwise be
// cached as the portrait for good.
bool isImage(const QByteArray& bytes) {
    return decodeImage(bytes).has_value();
}

// A callback that is dropped once its context object is gone (a null context never expires).
template <class... Args>
std::function<void(Args...)> guarded(QObject* context, std::function<void(Args...)> callback) {
    // The flag is kept apart because a QPointer made from null is also null. Without it, a call
    // given no context would look expired and be dropped.
    return [hasContext = context != nullptr, context = QPointer<QObject>(context),
            callback = std::move(callback)](Args... args) {
        // An empty callback, the default for load's `done`, is skipped rather than called.
        if ((hasContext && context.isNull()) || !callback) {
            return;
        }
        callback(std::move(args)...);
    };
}

}  // namespace

// An empty cache root falls back to ChampionCache::defaultRoot. An empty base URL leaves the
// client offline.
ChampionStore::ChampionStore(Options options, QObject* parent)
    : QObject(parent),
      client_(std::move(options.baseUrl), options.timeout),
      cache_(options.cacheRoot.isEmpty() ? ChampionCache::defaultRoot() : options.cacheRoot) {}

QString ChampionStore::offlineStatus(const QString& version) {
    return QStringLiteral("Sin conexión: usando la lista guardada (") + version + QLatin1Char(')');
}

void ChampionStore::load(QObject* context, std::function<void()> done) {
    const Finish finish = guarded<>(context, std::move(done));
    // With a list already loaded, `finish` is still posted, not called, so it never runs inside
    // load. Using `this` as the timer's context drops it if the store is destroyed first.
    if (!champions_.isEmpty()) {
        QTimer::singleShot(0, this, finish);
        return;
    }
    client_.get(versionsPath(), MAX_LIST_BYTES,
                [this, finish](ServiceReply reply) { onVersions(reply, finish); });
}

void ChampionStore::onVersions(const ServiceReply& reply, const Finish& finish) {
    // Any request failure (no body) and any unusable versions list both lead to the fallback.
    const std::optional<QString> newest =
        reply.body ? championlist::newestVersion(*reply.body) : std::nullopt;
    if (!newest) {
        fallBack(finish);
        return;
    }
    // A cached list of the newest version that no longer parses is fetched again and replaced.
    if (const std::optional<QByteArray> cached = cache_.readList(*newest)) {
        if (std::optional<QList<Champion>> champions = championlist::parse(*cached)) {
            // An empty status marks a list of the newest version, and publish clears any earlier
            // offline or failure text.
            publish(std::move(*champions), *newest, QString());
            finish();
            return;
        }
    }
    fetchList(*newest, finish);
}

void ChampionStore::fetchList(const QString& version, const Finish& finish) {
    // `version` is captured by value, because `newest` in onVersions no longer exists when the
    // reply arrives.
    client_.get(listPath(version), MAX_LIST_BYTES, [this, version, finish](ServiceReply reply) {
        std::optional<QList<Champion>> champions =
            reply.body ? championlist::parse(*reply.body) : std::nullopt;
        if (!champions) {
            fallBack(finish);
            return;
        }
        // The raw body is cached only after it parsed, so a network answer that does not parse
        // never reaches the disk. A failed write does not stop the publish.
        cache_.writeList(version, *reply.body);
        publish(std::move(*champions), version, QString());
        finish();
    });
}

void ChampionStore::fallBack(const Finish& finish) {
    // Versions are tried newest first, and the first list that parses wins. Example: the versions
    // request fails, the cached "14.2.1" list is damaged and "14.1.1" parses, so 14.1.1 is
    // published with the offline text for "14.1.1".
    for (const QString& version : cache_.cachedVersions()) {
        const std::optional<QByteArray> cached = cache_.readList(version);
        std::optional<QList<Champion>> champions = cached ? championlist::parse(*cached) : std::nullopt;
        if (champions) {
            publish(std::move(*champions), version, offlineStatus(version));
            finish();
            return;
        }
    }
    // Nothing is published, so the list and version keep whatever they held.
    setStatus(STATUS_FAILED);
    finish();
}

void ChampionStore::publish(QList<Champion> champions, const QString& version, const QString& status) {
    // Both comparisons are made before the members are overwritten. Comparing afterwards would
    // always find them equal.
    const bool listChanged = champions != champions_;
    const bool versionChanged = version_ != version;
    champions_ = std::move(champions);
    version_ = version;
    if (listChanged) {
        championsVariant_.clear();
        championsVariant_.reserve(champions_.size());
        for (const Champion& champion : champions_) {
            championsVariant_.append(
                QVariantMap{{QStringLiteral("id"), champion.id}, {QStringLiteral("name"), champion.name}});
        }
    }
    // The status is set before either signal, so a listener to versionChanged or championsChanged
    // already sees the new status.
    setStatus(status);
    if (versionChanged) {
        Q_EMIT this->versionChanged();
    }
    if (listChanged) {
        Q_EMIT championsChanged();
    }
}

void ChampionStore::setStatus(const QString& status) {
    // Setting an equal status emits nothing.
    if (status_ == status) {
        return;
    }
    status_ = status;
    Q_EMIT statusChanged();
}

void ChampionStore::iconPNG(const QString& id, QObject* context,
                            std::function<void(std::optional<QByteArray> png, StoreError error)> done) {
    const auto deliver = guarded<std::optional<QByteArray>, StoreError>(context, std::move(done));
    // Answers found without a request go through a zero-delay timer on the store, so `done` runs
    // later and never at all if the store is gone.
    const auto deliverLater = [this, deliver](std::optional<QByteArray> png, StoreError error) {
        QTimer::singleShot(0, this, [deliver, png = std::move(png), error] { deliver(png, error); });
    };
    // The id is checked before any path is built from it, so an id such as "../x" never reaches a
    // file or a URL.
    if (!isPlainId(id)) {
        deliverLater(std::nullopt, StoreError::BadUrl);
        return;
    }
    QStringList candidates;
    if (version_) {
        candidates.append(*version_);
    }
    for (const QString& cached : cache_.cachedVersions()) {
        // The current version is already first in the list, so it is skipped here to avoid reading
        // it twice. Example: version_ "14.2.1" with cached "14.2.1" and "14.1.1" gives "14.2.1"
        // then "14.1.1".
        if (cached != version_) {
            candidates.append(cached);
        }
    }
    for (const QString& version : candidates) {
        std::optional<QByteArray> png = cache_.readPortrait(version, id);
        // A cached file that does not decode is passed over and left in place. A later download
        // for the current version overwrites it.
        if (png && isImage(*png)) {
            // With a PNG present the error value is filler, the same default ServiceReply uses.
            deliverLater(std::move(png), StoreError::Transport);
            return;
        }
    }
    // Without a loaded version no request can be built. Even with the service reachable, an
    // uncached portrait then fails with NotConnectedToInternet.
    if (!version_) {
        deliverLater(std::nullopt, StoreError::NotConnectedToInternet);
        return;
    }
    // The version is copied, so a publish that changes version_ while the request runs does not
    // change which folder the portrait is cached in.
    const QString version = *version_;
    client_.get(portraitPath(version, id), MAX_PORTRAIT_BYTES,
                [this, version, id, deliver](ServiceReply reply) {
                    if (!reply.body) {
                        deliver(std::nullopt, reply.error);
                        return;
                    }
                    // A 200 answer that is not an image is neither cached nor delivered.
                    if (!isImage(*reply.body)) {
                        deliver(std::nullopt, StoreError::CannotParseResponse);
                        return;
                    }
                    cache_.writePortrait(version, id, *reply.body);
                    deliver(std::move(reply.body), StoreError::Transport);
                });
}

QUrl ChampionStore::iconURL(const QString& id) const {
    if (!version_) {
        return {};
    }
    // urlFor is empty when the client is offline or the joined text is not a valid absolute URL.
    return client_.urlFor(portraitPath(*version_, id)).value_or(QUrl());
}

}  // namespace tarvelin::app
