#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvelin::app {

// The catalogue's disk cache, one folder per data version under `root`:
//
//   <root>/<version>/champion_es_MX.json     the champion-list body, byte for byte
//   <root>/<version>/icons/<id>.png          a portrait body, byte for byte
//
// Files are written whole through a temporary file and a rename, so a crash or a full disk never leaves a
// truncated file behind; a failed write is logged and otherwise ignored. Nothing is ever deleted: a version's
// files never change. Reads and writes are small and synchronous.
class ChampionCache {
public:
    static constexpr const char* LIST_LOCALE = "es_MX";
    // Longest version text accepted as a folder name.
    static constexpr qsizetype MAX_VERSION_LENGTH = 32;

    explicit ChampionCache(QString root);

    // QStandardPaths::CacheLocation + "/ddragon" (nothing is created).
    static QString defaultRoot();

    const QString& root() const { return root_; }

    // Every entry name under the root, newest first by versionLess (an unreadable root gives none); equal
    // versions keep their name order.
    QStringList cachedVersions() const;

    std::optional<QByteArray> readList(const QString& version) const;
    void writeList(const QString& version, const QByteArray& body) const;
    std::optional<QByteArray> readPortrait(const QString& version, const QString& id) const;
    void writePortrait(const QString& version, const QString& id, const QByteArray& png) const;

    // Numeric order of dotted versions: parts split at "." (empty parts dropped), each its decimal integer
    // value or 0, missing parts 0, compared from the left. 9.24.1 < 10.1.1; 13.1 and 13.1.0 are equal.
    static bool versionLess(const QString& a, const QString& b);

    // Whether a version text from the network may name a cache folder: 1 to 32 ASCII letters, digits, ".",
    // "-" or "_", starting with a letter or digit, and no "..".
    static bool isPlainVersion(const QString& version);

private:
    QString listPath(const QString& version) const;
    QString portraitPath(const QString& version, const QString& id) const;

    QString root_;
};

}  // namespace tarvelin::app
