/*
 * Integration tests for ChampionStore against a local HTTP fixture and a temporary cache folder. A
 * store is made from options (base URL, cache root, timeout), loaded with loadAndWait and then
 * read through status, version, championList and icon lookups. The tests check what the store
 * publishes, which requests reached the server and which cached files changed. They fix the order
 * of preference: the newest version's cached list, then the network, then the numerically newest
 * cached list, and for portraits the current version's cache, then other cached versions, then the
 * network. Failure cases cover bad HTTP answers, stalls, size caps, hostile names and callback
 * contexts destroyed early.
 */
#include "catalogue/ChampionStore.h"

#include <memory>

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include "EventLoop.h"
#include "HttpFixture.h"
#include "StoreWorld.h"
#include "TestData.h"

namespace tarvelin::app {
namespace {

using namespace std::chrono_literals;
using test::fetchIcon;
using test::HttpFixture;
using test::IconResult;
using test::listJson;
using test::listPath;
using test::loadAndWait;
using test::pngBytes;
using test::portraitPath;
using test::readFile;
using test::VERSIONS;
using test::waitUntil;
using test::World;
using test::writeFile;

const QList<Champion> OLD_LIST{{QStringLiteral("Old"), QStringLiteral("Viejo")}};
// The list cached under 13.10.1 in the fallback test, which the store must choose over 13.9.1.
const QList<Champion> NEWER_LIST{{QStringLiteral("Newer"), QStringLiteral("Nuevo")}};

// Two requests in all are expected: the version list and the newest version's champion list.
TEST(ChampionStore, FetchesTheVersionsAndTheListAndCachesTheList) {
    World world;
    const QByteArray list = listJson(
        {{QStringLiteral("Zed"), QStringLiteral("Zed")}, {QStringLiteral("Ahri"), QStringLiteral("Ahri")}});
    world.serveNewest(QStringLiteral("14.1.1"), list);
    ChampionStore store(world.options());
    // Before load the status is the loading text and no version is set.
    EXPECT_EQ(store.status(), QStringLiteral("Cargando campeones…"));
    EXPECT_FALSE(store.versionValue().has_value());

    loadAndWait(store);
    EXPECT_EQ(store.status(), QString());
    EXPECT_EQ(store.versionValue(), QStringLiteral("14.1.1"));
    // The server sends Zed before Ahri; the store publishes the list sorted by name.
    EXPECT_EQ(store.championList(), (QList<Champion>{{QStringLiteral("Ahri"), QStringLiteral("Ahri")},
                                                     {QStringLiteral("Zed"), QStringLiteral("Zed")}}));
    // champions() is the QML form: one map per champion, read here by its "name" key.
    EXPECT_EQ(store.champions().value(0).toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Ahri"));
    // The list is cached byte for byte as received, under its version's folder.
    EXPECT_EQ(readFile(world.listFile(QStringLiteral("14.1.1"))), list);
    // Both requests carry the store's fixed User-Agent.
    EXPECT_EQ(world.server.userAgents(),
              (QStringList{QStringLiteral("Tarvelin-iOS/1.0"), QStringLiteral("Tarvelin-iOS/1.0")}));
    // The portrait URL joins the base URL, the loaded version and the id under
    // /cdn/<version>/img/champion/.
    EXPECT_EQ(store.iconURL(QStringLiteral("Ahri")),
              QUrl(world.server.baseUrl().toString() + QStringLiteral("/cdn/14.1.1/img/champion/Ahri.png")));

    // Loaded once, for good: a second load asks nothing and still reports completion.
    loadAndWait(store);
    // Still 2 after the second load: it sent nothing new.
    EXPECT_EQ(world.server.totalRequests(), 2);
}

// The version list is still fetched, but the newest version's list is read from disk, so the
// "unused" body is never requested.
TEST(ChampionStore, TheNewestVersionsCachedListIsUsedWithoutAskingForIt) {
    World world;
    world.serveNewest(QStringLiteral("14.1.1"), "unused");
    writeFile(world.listFile(QStringLiteral("14.1.1")),
              listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}}));
    ChampionStore store(world.options());
    loadAndWait(store);
    EXPECT_EQ(world.server.requests(listPath(QStringLiteral("14.1.1"))), 0);
    EXPECT_EQ(store.status(), QString());
    EXPECT_EQ(store.version(), QStringLiteral("14.1.1"));
    EXPECT_EQ(store.championList().size(), 1);
}

// The cut-short cached list fails to parse, so the store fetches it again instead of falling back
// to 13.10.1, and overwrites the damaged file.
TEST(ChampionStore, ADamagedNewestListIsFetchedAgainAndReplaced) {
    World world;
    const QByteArray list = listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}});
    world.serveNewest(QStringLiteral("14.1.1"), list);
    writeFile(world.listFile(QStringLiteral("14.1.1")), "{\"data\": {\"Ahri\": {\"id\": \"Ah");
    writeFile(world.listFile(QStringLiteral("13.10.1")),
              listJson({{QStringLiteral("Old"), QStringLiteral("Viejo")}}));
    ChampionStore store(world.options());
    loadAndWait(store);
    EXPECT_EQ(world.server.requests(listPath(QStringLiteral("14.1.1"))), 1);
    EXPECT_EQ(store.status(), QString());
    EXPECT_EQ(store.version(), QStringLiteral("14.1.1"));
    EXPECT_EQ(readFile(world.listFile(QStringLiteral("14.1.1"))), list);
}

// Each case breaks either the versions request or the list request in one way; every case must end
// with the store offline on the numerically newest cached list and the cache untouched.
TEST(ChampionStore, ServiceFailuresFallBackToTheNewestCachedList) {
    const QByteArray goodVersions = "[\"14.1.1\"]";
    const QByteArray goodList = listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}});
    const QByteArray portal = "<html><body>Inicia sesión para navegar</body></html>";
    // One byte past MAX_LIST_BYTES, sent with its full size.
    const QByteArray overCap(ChampionStore::MAX_LIST_BYTES + 1, ' ');
    // Streamed 64 KiB past the cap with no declared length, so the limit must hold while the body
    // is still arriving.
    const qint64 streamedOverCap = ChampionStore::MAX_LIST_BYTES + 64 * 1024;
    // Half the body sent, the whole announced: then the connection dropped, or left open and silent.
    const auto cut = [](const QByteArray& body, bool stall) {
        return HttpFixture::Route{200, body.left(body.size() / 2), false, body.size(), stall};
    };
    const struct {
        const char* name;
        HttpFixture::Route versions;
        HttpFixture::Route list;
    } cases[] = {
        {"versions 304", {304, goodVersions}, {200, goodList}},
        {"versions 500", {500, goodVersions}, {200, goodList}},
        {"versions stall past the timeout", {200, {}, true}, {200, goodList}},
        {"versions not JSON", {200, "[\"14.1.1\""}, {200, goodList}},
        {"versions a portal page", {200, portal}, {200, goodList}},
        {"versions dropped mid-body", cut(goodVersions, false), {200, goodList}},
        {"versions stall mid-body past the timeout", cut(goodVersions, true), {200, goodList}},
        {"versions over the cap", {200, overCap}, {200, goodList}},
        {"versions over the cap, streamed without a length",
         {200, goodVersions, false, -1, false, streamedOverCap},
         {200, goodList}},
        {"versions empty", {200, "[]"}, {200, goodList}},
        {"versions not texts", {200, "[14, \"14.1.1\"]"}, {200, goodList}},
        {"version climbing out of the cache", {200, "[\"../escaped\"]"}, {200, goodList}},
        {"version with a slash", {200, "[\"14/1\"]"}, {200, goodList}},
        {"version too long", {200, "[\"" + QByteArray(33, '1') + "\"]"}, {200, goodList}},
        {"list 404", {200, goodVersions}, {404, goodList}},
        {"list not JSON", {200, goodVersions}, {200, "{\"data\": {"}},
        {"list a portal page", {200, goodVersions}, {200, portal}},
        {"list dropped mid-body", {200, goodVersions}, cut(goodList, false)},
        {"list stall past the timeout", {200, goodVersions}, {200, {}, true}},
        {"list stall mid-body past the timeout", {200, goodVersions}, cut(goodList, true)},
        {"list trickling a byte at a time past the whole-request deadline",
         {200, goodVersions},
         {200, {}, false, -1, false, 0, 200}},
        {"list over the cap", {200, goodVersions}, {200, overCap}},
        {"list over the cap, streamed without a length",
         {200, goodVersions},
         {200, goodList, false, -1, false, streamedOverCap}},
        {"list without data", {200, goodVersions}, {200, "{\"type\": \"champion\"}"}},
        {"list without usable entries",
         {200, goodVersions},
         {200, R"({"data": {"A": {"id": 1, "name": "Uno"}, "B": {"id": "B"}, "C": "Ce", "D": null}})"}},
    };
    // A fresh World per case, so no request count or cached file carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.server.route(VERSIONS, c.versions);
        // Every other path gets the list's answer, so a version that slipped through would be fetched, cached
        // and published.
        world.server.answerOthers(c.list);
        // In text order 13.9.1 would come first; numerically 13.10.1 is the newest. A stray file counts as 0.
        writeFile(world.listFile(QStringLiteral("13.9.1")),
                  listJson({{QStringLiteral("Old"), QStringLiteral("Viejo")}}));
        writeFile(world.listFile(QStringLiteral("13.10.1")),
                  listJson({{QStringLiteral("Newer"), QStringLiteral("Nuevo")}}));
        writeFile(world.cache.filePath(QStringLiteral("notes.txt")), "x");
        writeFile(world.portraitFile(QStringLiteral("13.10.1"), QStringLiteral("Newer")), pngBytes());
        // Snapshot of every cached file, compared after the load to show nothing was written or
        // changed.
        const std::map<QString, QByteArray> cached = test::filesUnder(world.cache.path());

        // A one-second timeout keeps the stall cases short.
        ChampionStore store(world.options(1s));
        loadAndWait(store);
        // 13.10.1 is chosen over 13.9.1 by numeric order, and the status names that version.
        EXPECT_EQ(store.status(), QStringLiteral("Sin conexión: usando la lista guardada (13.10.1)"));
        EXPECT_EQ(store.version(), QStringLiteral("13.10.1"));
        EXPECT_EQ(store.championList(), NEWER_LIST);
        // Nothing was written or changed, and no hostile version became a path.
        EXPECT_EQ(
            QDir(world.cache.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral("13.10.1"), QStringLiteral("13.9.1"), QStringLiteral("notes.txt")}));
        EXPECT_EQ(test::filesUnder(world.cache.path()), cached);
        // The cached portrait still serves.
        EXPECT_EQ(fetchIcon(store, QStringLiteral("Newer")).png, pngBytes());
    }
}

// The cache root is a file, yet the fetched list and portrait are still published and served, and
// the status stays empty because the network answered.
TEST(ChampionStore, WhatCannotBeCachedIsStillUsed) {
    World world;
    world.serveNewest(QStringLiteral("14.1.1"), listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}}));
    world.server.route(portraitPath(QStringLiteral("14.1.1"), QStringLiteral("Ahri")), {200, pngBytes()});
    // The cache root is a file: no folder can be made under it.
    const QString root = world.cache.filePath(QStringLiteral("occupied"));
    writeFile(root, "a file");
    ChampionStore store({world.server.baseUrl(), root, 15s});
    loadAndWait(store);
    EXPECT_EQ(store.status(), QString());
    EXPECT_EQ(store.championList().size(), 1);
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Ahri")).png, pngBytes());
}

TEST(ChampionStore, WithoutNetworkOrCacheNothingLoadsAndNoPortraitIsFound) {
    QTemporaryDir emptyCache;
    // Offline by configuration, and a server that refuses connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    // Closing right after listening leaves a known local port with nothing behind it, so
    // connections to it are refused.
    closed.close();
    for (const QUrl& base : {QUrl(), refused}) {
        SCOPED_TRACE(base.toString().toStdString());
        ChampionStore store({base, emptyCache.path(), 15s});
        // championsChanged must not fire when nothing loads.
        QSignalSpy changes(&store, &ChampionStore::championsChanged);
        loadAndWait(store);
        EXPECT_EQ(store.status(),
                  QStringLiteral("No se pudo cargar la lista de campeones. Revisa tu conexión."));
        EXPECT_TRUE(store.championList().isEmpty());
        EXPECT_EQ(changes.count(), 0);
        EXPECT_FALSE(store.versionValue().has_value());
        // With no version there is no portrait URL, and a fetch reports NotConnectedToInternet
        // rather than a bad id.
        EXPECT_TRUE(store.iconURL(QStringLiteral("Ahri")).isEmpty());
        const IconResult icon = fetchIcon(store, QStringLiteral("Ahri"));
        EXPECT_FALSE(icon.png.has_value());
        EXPECT_EQ(icon.error, StoreError::NotConnectedToInternet);
    }
}

// Without a base URL the store uses the cache alone; any plain folder name serves as the version,
// here "demo", and appears in the offline status.
TEST(ChampionStore, AnOfflineStoreServesItsCacheAlone) {
    QTemporaryDir cache;
    writeFile(cache.filePath(QStringLiteral("demo/champion_es_MX.json")),
              listJson({{QStringLiteral("Demojungla"), QStringLiteral("Jungla de prueba")}}));
    writeFile(cache.filePath(QStringLiteral("demo/icons/Demojungla.png")), pngBytes());
    ChampionStore store({QUrl(), cache.path(), 15s});
    loadAndWait(store);
    EXPECT_EQ(store.status(), QStringLiteral("Sin conexión: usando la lista guardada (demo)"));
    EXPECT_EQ(store.championList().value(0).id, QStringLiteral("Demojungla"));
    // An offline store gives no icon URL, yet fetchIcon still reads the cached PNG.
    EXPECT_TRUE(store.iconURL(QStringLiteral("Demojungla")).isEmpty());
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Demojungla")).png, pngBytes());
}

TEST(ChampionStore, PortraitsComeFromTheCacheBeforeTheNetwork) {
    World world;
    world.serveNewest(QStringLiteral("14.1.1"), listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}}));
    const QByteArray current = pngBytes(qRgba(0, 255, 0, 255));
    const QByteArray older = pngBytes(qRgba(0, 0, 255, 255));
    const QByteArray newer = pngBytes(qRgba(255, 255, 0, 255));
    // Only in an older version: used as it is.
    writeFile(world.portraitFile(QStringLiteral("13.10.1"), QStringLiteral("Ahri")), older);
    // The current version wins over any other, even a newer cached one.
    writeFile(world.portraitFile(QStringLiteral("14.1.1"), QStringLiteral("Lux")), current);
    writeFile(world.portraitFile(QStringLiteral("15.0.1"), QStringLiteral("Lux")), newer);
    // A cached file that is no picture is passed over.
    writeFile(world.portraitFile(QStringLiteral("14.1.1"), QStringLiteral("Sona")), "<html>portal</html>");
    writeFile(world.portraitFile(QStringLiteral("13.10.1"), QStringLiteral("Sona")), older);
    // Not cached at all: fetched for the current version and cached there.
    const QByteArray fetched = pngBytes(qRgba(9, 9, 9, 255));
    world.server.route(portraitPath(QStringLiteral("14.1.1"), QStringLiteral("Zed")), {200, fetched});

    ChampionStore store(world.options());
    loadAndWait(store);
    ASSERT_EQ(store.version(), QStringLiteral("14.1.1"));
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Ahri")).png, older);
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Lux")).png, current);
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Sona")).png, older);
    // Three portraits came from disk, so only the version and list requests reached the server.
    EXPECT_EQ(world.server.totalRequests(), 2);

    // Zed is fetched once and cached under 14.1.1, and the second lookup reads that file, so the
    // server sees a single request for it.
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Zed")).png, fetched);
    EXPECT_EQ(readFile(world.portraitFile(QStringLiteral("14.1.1"), QStringLiteral("Zed"))), fetched);
    EXPECT_EQ(fetchIcon(store, QStringLiteral("Zed")).png, fetched);
    EXPECT_EQ(world.server.requests(portraitPath(QStringLiteral("14.1.1"), QStringLiteral("Zed"))), 1);
    EXPECT_EQ(world.server.userAgents().last(), QStringLiteral("Tarvelin-iOS/1.0"));
}

// Ids are checked before the cache or the network: empty text, spaces, dots, slashes and non-ASCII
// letters give BadUrl, even though a real picture sits where the dotted id would point.
TEST(ChampionStore, BadPortraitIdsAreRejectedBeforeAnyRequestOrFile) {
    World world;
    world.serveNewest(QStringLiteral("14.1.1"), listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}}));
    ChampionStore store(world.options());
    loadAndWait(store);
    // A real picture where the dotted id would find it.
    writeFile(world.portraitFile(QStringLiteral("14.1.1"), QStringLiteral("Kai.Sa")), pngBytes());
    const int before = world.server.totalRequests();
    for (const QString& id : {QString(), QStringLiteral("Ahri Two"), QStringLiteral("Kai.Sa"),
                              QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("Ñunu")}) {
        const IconResult icon = fetchIcon(store, id);
        EXPECT_FALSE(icon.png.has_value()) << id.toStdString();
        EXPECT_EQ(icon.error, StoreError::BadUrl) << id.toStdString();
    }
    // No request was sent for any rejected id.
    EXPECT_EQ(world.server.totalRequests(), before);
}

TEST(ChampionStore, PortraitRequestFailuresAreReportedAndNothingIsCached) {
    World world;
    world.serveNewest(QStringLiteral("14.1.1"), listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}}));
    QByteArray oversized = pngBytes();
    // A valid PNG padded with MAX_PORTRAIT_BYTES zero bytes, so it starts as a picture but is over
    // the cap.
    oversized.append(QByteArray(ChampionStore::MAX_PORTRAIT_BYTES, '\0'));
    const QByteArray photo = test::noisePngBytes();
    const QByteArray halfPhoto = photo.left(photo.size() / 2);
    // Non-2xx answers and oversized bodies map to BadServerResponse, an answer that is no whole
    // picture to CannotParseResponse, and stalls or dropped connections to Transport.
    const struct {
        const char* id;
        HttpFixture::Route route;
        StoreError error;
    } cases[] = {
        {"Missing", {404, "nope"}, StoreError::BadServerResponse},
        {"Broken", {500, pngBytes()}, StoreError::BadServerResponse},
        {"Portal", {200, "<html>Inicia sesión</html>"}, StoreError::CannotParseResponse},
        {"Huge", {200, oversized}, StoreError::BadServerResponse},
        {"Stuck", {200, {}, true}, StoreError::Transport},
        // Half the picture, the whole announced: then dropped, or left open and silent past the timeout.
        {"Dropped", {200, halfPhoto, false, photo.size()}, StoreError::Transport},
        {"Halted", {200, halfPhoto, false, photo.size(), true}, StoreError::Transport},
        // A whole answer whose picture is cut short: no portrait, however much of it would decode.
        {"Clipped", {200, halfPhoto}, StoreError::CannotParseResponse},
        {"Flood",
         {200, pngBytes(), false, -1, false, ChampionStore::MAX_PORTRAIT_BYTES + 64 * 1024},
         StoreError::BadServerResponse},
    };
    for (const auto& c : cases) {
        world.server.route(portraitPath(QStringLiteral("14.1.1"), QString::fromLatin1(c.id)), c.route);
    }
    // A one-second timeout lets Stuck and Halted fail quickly.
    ChampionStore store(world.options(1s));
    loadAndWait(store);
    for (const auto& c : cases) {
        const IconResult icon = fetchIcon(store, QString::fromLatin1(c.id));
        EXPECT_FALSE(icon.png.has_value()) << c.id;
        EXPECT_EQ(icon.error, c.error) << c.id;
        // A failed portrait must never leave a file in the version's icon folder.
        EXPECT_FALSE(
            QFileInfo::exists(world.portraitFile(QStringLiteral("14.1.1"), QString::fromLatin1(c.id))));
    }
}

// load and iconPNG take a context object; when it is destroyed before the answer arrives the
// callback must not run, though the work itself still completes.
TEST(ChampionStore, CallbacksOfAGoneContextAreDropped) {
    World world;
    world.serveNewest(QStringLiteral("14.1.1"), listJson({{QStringLiteral("Ahri"), QStringLiteral("Ahri")}}));
    world.server.route(portraitPath(QStringLiteral("14.1.1"), QStringLiteral("Ahri")), {200, pngBytes()});
    ChampionStore store(world.options());
    bool loaded = false;
    bool iconDelivered = false;
    {
        QObject context;
        store.load(&context, [&loaded] { loaded = true; });
    }
    // The list still loads, so the request went ahead without its callback.
    ASSERT_TRUE(waitUntil([&store] { return !store.championList().isEmpty(); }));
    {
        QObject context;
        store.iconPNG(QStringLiteral("Ahri"), &context,
                      [&iconDelivered](std::optional<QByteArray>, StoreError) { iconDelivered = true; });
    }
    // Three requests: versions, list and Ahri's portrait.
    ASSERT_TRUE(waitUntil([&world] { return world.server.totalRequests() == 3; }));
    // A short spin gives any late callback time to run before the flags are checked.
    test::spinFor(200ms);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(iconDelivered);
}

}  // namespace
}  // namespace tarvelin::app
