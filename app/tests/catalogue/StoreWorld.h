#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDirIterator>
#include <QString>
#include <QTemporaryDir>

#include "EventLoop.h"
#include "HttpFixture.h"
#include "TestData.h"
#include "catalogue/ChampionStore.h"

// A champion store's world for its tests: the loopback service, the cache folder, and waiting on the store.
namespace tarvelin::app::test {

inline const QString VERSIONS = QStringLiteral("/api/versions.json");

inline QString listPath(const QString& version) {
    return QStringLiteral("/cdn/%1/data/es_MX/champion.json").arg(version);
}
inline QString portraitPath(const QString& version, const QString& id) {
    return QStringLiteral("/cdn/%1/img/champion/%2.png").arg(version, id);
}

// The service and the cache folder of one scenario.
struct World {
    HttpFixture server;
    QTemporaryDir cache;

    ChampionStore::Options options(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
        return {server.baseUrl(), cache.path(), timeout};
    }
    QString listFile(const QString& version) const {
        return cache.filePath(version + QStringLiteral("/champion_es_MX.json"));
    }
    QString portraitFile(const QString& version, const QString& id) const {
        return cache.filePath(version + QStringLiteral("/icons/") + id + QStringLiteral(".png"));
    }
    void serveNewest(const QString& version, const QByteArray& list) {
        server.route(VERSIONS, {200, "[\"" + version.toUtf8() + "\",\"13.1.1\"]"});
        server.route(listPath(version), {200, list});
    }
};

// Every file under `root` (hidden ones too) by its path below the root, with its bytes.
inline std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(root.size() + 1)] = readFile(path);
    }
    return files;
}

// Loads and waits for the load's own completion callback, which must not run inside the call.
inline void loadAndWait(ChampionStore& store) {
    bool done = false;
    store.load(nullptr, [&done] { done = true; });
    EXPECT_FALSE(done);
    ASSERT_TRUE(waitUntil([&done] { return done; }, std::chrono::seconds(10)));
}

struct IconResult {
    bool done = false;
    std::optional<QByteArray> png;
    StoreError error = StoreError::Transport;
};

inline IconResult fetchIcon(ChampionStore& store, const QString& id) {
    auto result = std::make_shared<IconResult>();
    store.iconPNG(id, nullptr, [result](std::optional<QByteArray> png, StoreError error) {
        *result = {true, std::move(png), error};
    });
    EXPECT_FALSE(result->done) << "answered inside the call";
    EXPECT_TRUE(waitUntil([result] { return result->done; }, std::chrono::seconds(10)));
    return *result;
}

}  // namespace tarvelin::app::test
