#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "catalogue/Champion.h"

// Readers of the service's two JSON documents.
namespace tarvelin::app::championlist {

// A champion list {"data": {<key>: {"id": text, "name": text, …}, …}}: every entry with a text "id" and a
// text "name", in the decoder's order (QJsonObject's: by key), then sorted by name. Absent when the JSON
// does not parse, has no "data" object, or yields no champion.
std::optional<QList<Champion>> parse(const QByteArray& json);

// Sorts by name, ascending, Spanish collation ignoring case; equal names keep their order.
void sortByName(QList<Champion>& champions);

// The newest version of a versions list (a non-empty JSON array of texts, newest first), if it may name a
// cache folder (ChampionCache::isPlainVersion). Anything else makes the list unusable.
std::optional<QString> newestVersion(const QByteArray& json);

}  // namespace tarvelin::app::championlist
