/*
 * Turns a data version, and for portraits an id, into a file path under the root, then reads or
 * writes that file whole. Writes go through QSaveFile, so the file appears only when commit
 * succeeds. cachedVersions orders the root's entries newest first with versionLess. versionLess
 * reads each name as dotted integer parts through versionParts and partValue. isPlainVersion is
 * the test that ChampionList's newestVersion applies before a network version becomes a folder
 * name. The root path is the only state.
 */
#include "catalogue/ChampionCache.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "catalogue/CatalogueLog.h"

namespace tarvelin::app {

namespace {

// A version part's value: an optional sign and ASCII digits that fit in 64 bits, else 0.
qint64 partValue(QStringView part) {
    bool ok = false;
    const qint64 value = part.toLongLong(&ok, 10);
    // Both tests must pass. A part that does not parse as a number, such as "rc1", or that holds
    // any character other than digits and a sign, counts as 0, so "+3" gives 3 and " 3" gives 0.
    const bool plain = std::all_of(part.begin(), part.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
               c == QLatin1Char('-');
    });
    // A value too big for 64 bits, such as "99999999999999999999", fails to parse and also gives
    // 0.
    return ok && plain ? value : 0;
}

std::vector<qint64> versionParts(const QString& version) {
    std::vector<qint64> parts;
    // Empty parts are dropped, so "13..1" gives {13, 1}, the same as "13.1".
    for (QStringView part : QStringView(version).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        parts.push_back(partValue(part));
    }
    return parts;
}

// A file that is missing or cannot be opened is absent. An empty file gives an empty array, not
// absent, and the list parser then rejects it.
std::optional<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

void writeWhole(const QString& path, const QByteArray& data) {
    // This one call creates both the version folder and its "icons" folder.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCInfo(catalogueLog) << "cannot create the folder of" << path;
        return;
    }
    // QSaveFile writes to a temporary file and renames it only on commit. Without a successful
    // commit the temporary file is discarded and any earlier file stays.
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails the write itself: a buffered write that fails only when the
    // buffer is flushed at commit() would still put the short file in place (Qt 6.4).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data) != data.size() ||
        !file.commit()) {
        // The failure is only logged. Callers get no result and carry on as if the data were
        // cached, so the next read simply misses.
        qCInfo(catalogueLog) << "cannot write" << path << file.errorString();
    }
}

}  // namespace

ChampionCache::ChampionCache(QString root) : root_(std::move(root)) {}

QString ChampionCache::defaultRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/ddragon");
}

// Entries are neither checked nor filtered. A stray entry "tmp" reads as version {0} and sorts
// among the oldest.
QStringList ChampionCache::cachedVersions() const {
    QStringList versions = QDir(root_).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The comparator takes its arguments swapped, which gives descending order. The sort is stable
    // over the name order. Example: "10.1.1", "13.1", "13.1.0", "9.24.1" becomes "13.1", "13.1.0",
    // "10.1.1", "9.24.1".
    std::stable_sort(versions.begin(), versions.end(),
                     [](const QString& a, const QString& b) { return versionLess(b, a); });
    return versions;
}

QString ChampionCache::listPath(const QString& version) const {
    return root_ + QLatin1Char('/') + version + QStringLiteral("/champion_") + QLatin1String(LIST_LOCALE) +
           QStringLiteral(".json");
}

QString ChampionCache::portraitPath(const QString& version, const QString& id) const {
    return root_ + QLatin1Char('/') + version + QStringLiteral("/icons/") + id + QStringLiteral(".png");
}

std::optional<QByteArray> ChampionCache::readList(const QString& version) const {
    return readWhole(listPath(version));
}

void ChampionCache::writeList(const QString& version, const QByteArray& body) const {
    writeWhole(listPath(version), body);
}

std::optional<QByteArray> ChampionCache::readPortrait(const QString& version, const QString& id) const {
    return readWhole(portraitPath(version, id));
}

void ChampionCache::writePortrait(const QString& version, const QString& id, const QByteArray& png) const {
    writeWhole(portraitPath(version, id), png);
}

bool ChampionCache::versionLess(const QString& a, const QString& b) {
    const std::vector<qint64> left = versionParts(a);
    const std::vector<qint64> right = versionParts(b);
    // A missing part counts as 0. Example: "9.24.1" against "10.1.1" stops at the first part,
    // where 9 < 10. For "13.1" against "13.1.0" the third parts are 0 and 0, so neither is less.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y) {
            return x < y;
        }
    }
    return false;
}

bool ChampionCache::isPlainVersion(const QString& version) {
    // Starting with a letter or digit also keeps out "." (the root itself) and hidden names.
    if (version.isEmpty() || version.size() > MAX_VERSION_LENGTH || !version.front().isLetterOrNumber() ||
        version.contains(QStringLiteral(".."))) {
        // Examples: "14.1.1" passes, while "../x", ".cache" and "a..b" fail here. The length
        // counts UTF-16 units.
        return false;
    }
    // isLetterOrNumber above also accepts non-ASCII letters, but this ASCII-only test rejects
    // them.
    return std::all_of(version.begin(), version.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
               c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

}  // namespace tarvelin::app
