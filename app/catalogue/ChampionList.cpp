/*
 * Decodes the service's two JSON answers. parse turns a champion list into Champion values sorted
 * with sortByName. newestVersion takes the first entry of a versions array. Both return absent
 * rather than partial data for anything malformed, which the store treats as the signal to fall
 * back. newestVersion hands its text to ChampionCache::isPlainVersion before the text can become a
 * folder name or part of a URL.
 */
#include "catalogue/ChampionList.h"

#include <algorithm>

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "catalogue/ChampionCache.h"

namespace tarvelin::app::championlist {

std::optional<QList<Champion>> parse(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!data.isObject()) {
        return std::nullopt;
    }
    QList<Champion> champions;
    const QJsonObject entries = data.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // A non-object entry becomes an empty object and is skipped. One bad entry does not reject
        // the whole list.
        const QJsonObject entry = it.value().toObject();
        const QJsonValue id = entry.value(QStringLiteral("id"));
        const QJsonValue name = entry.value(QStringLiteral("name"));
        if (id.isString() && name.isString()) {
            champions.append(Champion{id.toString(), name.toString()});
        }
    }
    // A "data" object whose every entry is malformed counts the same as JSON that does not parse.
    if (champions.isEmpty()) {
        return std::nullopt;
    }
    sortByName(champions);
    return champions;
}

void sortByName(QList<Champion>& champions) {
    QCollator collator(QLocale(QLocale::Spanish, QLocale::Mexico));
    // With case ignored, "aatrox" and "Aatrox" compare equal, and the stable sort keeps them in
    // their parsed order.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(champions.begin(), champions.end(), [&collator](const Champion& a, const Champion& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

std::optional<QString> newestVersion(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().isEmpty()) {
        return std::nullopt;
    }
    const QJsonArray versions = document.array();
    // One non-text entry anywhere makes the whole array unusable, even when the first entry is
    // text.
    const bool allTexts =
        std::all_of(versions.begin(), versions.end(), [](const QJsonValue& v) { return v.isString(); });
    if (!allTexts) {
        return std::nullopt;
    }
    const QString newest = versions.first().toString();
    if (!ChampionCache::isPlainVersion(newest)) {
        return std::nullopt;
    }
    return newest;
}

}  // namespace tarvelin::app::championlist
