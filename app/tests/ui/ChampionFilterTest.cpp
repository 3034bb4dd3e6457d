/*
 * Tests filterChampions and championSearchKey on a small catalogue of id/name maps. Blank queries
 * return the list unchanged. Other queries keep the names that hold the query, with surrounding
 * spaces ignored, as one contiguous piece after case and accent folding. Results come back in
 * catalogue order.
 */
#include <gtest/gtest.h>

#include "ui/ChampionFilter.h"

namespace tarvelin::app {
namespace {

// Several ids differ from their names, as MonkeyKing does from Wukong, so the tests can tell name
// matches from id matches.
QVariantList catalogue() {
    QVariantList list;
    const auto add = [&](const char* id, const char* name) {
        list.append(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(id)},
                                {QStringLiteral("name"), QString::fromUtf8(name)}});
    };
    add("Belveth", "Bel'Veth");
    add("DrMundo", "Dr. Mundo");
    add("Khazix", "Kha'Zix");
    add("MonkeyKing", "Wukong");
    add("Nunu", "Nunu y Willump");
    add("Sanguino", "Sangüino Ñandú");
    add("Eclair", "Éclair");
    return list;
}

QStringList namesOf(const QVariantList& champions) {
    QStringList names;
    for (const QVariant& champion : champions) {
        names.append(champion.toMap().value(QStringLiteral("name")).toString());
    }
    return names;
}

TEST(ChampionFilter, BlankQueriesListEveryChampionInTheStoresOrder) {
    // The last query is a no-break space, which also counts as blank.
    for (const char* query : {"", "   ", "\t \n", "\u00a0"}) {
        EXPECT_EQ(filterChampions(catalogue(), QString::fromUtf8(query)), catalogue()) << query;
    }
}

TEST(ChampionFilter, MatchesContiguousPiecesOfNamesIgnoringCaseAndAccents) {
    struct Case {
        const char* query;
        QStringList names;
    };
    const QStringList none;
    // Each expected list follows catalogue order, and an empty list means nothing matches.
    const Case cases[] = {
        {"kha", {QStringLiteral("Kha'Zix")}},
        {"  KHA'z ", {QStringLiteral("Kha'Zix")}},
        {"khaz", none},  // punctuation must match as it is
        {"dr. m", {QStringLiteral("Dr. Mundo")}},
        {"dr m", none},
        {"y will", {QStringLiteral("Nunu y Willump")}},
        {"ywill", none},  // spaces too
        {"nandu", {QString::fromUtf8("Sangüino Ñandú")}},
        {"SANGUINO", {QString::fromUtf8("Sangüino Ñandú")}},
        {"ñandú", {QString::fromUtf8("Sangüino Ñandú")}},
        {"ECLA", {QString::fromUtf8("Éclair")}},
        {"u",
         {QStringLiteral("Dr. Mundo"), QStringLiteral("Wukong"), QStringLiteral("Nunu y Willump"),
          QString::fromUtf8("Sangüino Ñandú")}},
        {"monkey", none},  // ids are not searched
        {"zix kha", none},
    };
    // The query is printed with each failure, so the case that broke is named.
    for (const Case& c : cases) {
        EXPECT_EQ(namesOf(filterChampions(catalogue(), QString::fromUtf8(c.query))), c.names) << c.query;
    }
}

TEST(ChampionFilter, SearchKeyFoldsCaseAndDropsCombiningMarksOnly) {
    EXPECT_EQ(championSearchKey(QString::fromUtf8("Ñandú Éclair")), QStringLiteral("nandu eclair"));
    // A name already written decomposed folds the same way.
    EXPECT_EQ(championSearchKey(QString::fromUtf8("E\u0301clair")), QStringLiteral("eclair"));
    // Punctuation and the trailing space survive because the key itself is not trimmed, though
    // filterChampions ignores spaces around a query.
    EXPECT_EQ(championSearchKey(QStringLiteral("Kha'Zix. ")), QStringLiteral("kha'zix. "));
}

}  // namespace
}  // namespace tarvelin::app
