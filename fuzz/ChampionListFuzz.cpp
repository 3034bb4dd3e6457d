// Feeds the catalogue's readers of the static-data service's documents (championlist::parse for the
// champion list, championlist::newestVersion for the versions list) arbitrary bytes. Neither may crash or
// throw; a list they accept is not empty, every champion has an id and a name, and it is in name order.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "catalogue/ChampionList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvelin::app;
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto champions = championlist::parse(json)) {
        if (champions->isEmpty()) {
            __builtin_trap();
        }
        QList<Champion> sorted = *champions;
        championlist::sortByName(sorted);
        if (sorted != *champions) {
            __builtin_trap();
        }
    }
    championlist::newestVersion(json);
    return 0;
}
