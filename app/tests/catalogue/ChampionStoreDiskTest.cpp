// The champion store with a cache it cannot write to: what the service sends is still used, and what was
// cached before stays as it was.
#include <gtest/gtest.h>

#include "SmallDisk.h"
#include "StoreWorld.h"
#include "TestData.h"
#include "catalogue/ChampionStore.h"

namespace tarvelin::app {
namespace {

using test::fetchIcon;
using test::filesUnder;
using test::listJson;
using test::loadAndWait;
using test::pngBytes;
using test::portraitPath;
using test::writeFile;

const QString CACHED = QStringLiteral("13.10.1");
const QString NEWEST = QStringLiteral("14.1.1");

// An older version's list and one portrait, cached under `root`.
void cacheOlderVersion(const QString& root) {
    writeFile(root + QStringLiteral("/13.10.1/champion_es_MX.json"),
              listJson({{QStringLiteral("Old"), QStringLiteral("Viejo")}}));
    writeFile(root + QStringLiteral("/13.10.1/icons/Old.png"), pngBytes());
}

// With the service up, a store on `root` serves the newest list and portraits from the network and the older
// cached portrait from the disk, leaving every cached file as it was; a later launch without the network
// still has the older list.
void expectServedAndCacheKept(test::HttpFixture& server, const QString& root) {
    const QByteArray list = listJson(
        {{QStringLiteral("Ahri"), QStringLiteral("Ahri")}, {QStringLiteral("Zed"), QStringLiteral("Zed")}});
    const QByteArray portrait = test::noisePngBytes();
    server.route(test::VERSIONS, {200, "[\"14.1.1\"]"});
    server.route(test::listPath(NEWEST), {200, list});
    server.route(portraitPath(NEWEST, QStringLiteral("Ahri")), {200, portrait});
    const std::map<QString, QByteArray> cached = filesUnder(root);
    {
        ChampionStore store({server.baseUrl(), root, std::chrono::seconds(15)});
        loadAndWait(store);
        EXPECT_EQ(store.status(), QString());
        EXPECT_EQ(store.version(), NEWEST);
        EXPECT_EQ(store.championList().size(), 2);
        EXPECT_EQ(fetchIcon(store, QStringLiteral("Ahri")).png, portrait);
        EXPECT_EQ(fetchIcon(store, QStringLiteral("Old")).png, pngBytes());
    }
    EXPECT_EQ(filesUnder(root), cached);
    ChampionStore offline({QUrl(), root, std::chrono::seconds(15)});
    loadAndWait(offline);
    EXPECT_EQ(offline.status(), ChampionStore::offlineStatus(CACHED));
    EXPECT_EQ(offline.championList().value(0).id, QStringLiteral("Old"));
}

TEST(ChampionStoreDisk, AFileWhereTheVersionFolderGoes) {
    test::World world;
    cacheOlderVersion(world.cache.path());
    writeFile(world.cache.filePath(NEWEST), "not a folder");
    expectServedAndCacheKept(world.server, world.cache.path());
}

TEST(ChampionStoreDisk, AFullDisk) {
    const test::SmallDisk disk(64 * 1024);
    if (!disk.ready()) {
        GTEST_SKIP() << disk.error().toStdString();
    }
    test::HttpFixture server;
    const QString root = disk.path() + QStringLiteral("/ddragon");
    cacheOlderVersion(root);
    disk.fill();
    expectServedAndCacheKept(server, root);
}

}  // namespace
}  // namespace tarvelin::app
