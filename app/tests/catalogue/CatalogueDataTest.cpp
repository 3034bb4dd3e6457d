/*
 * Unit tests for the catalogue's pure data helpers: ChampionCache's version ordering, its listing
 * of cached versions and its folder-name check, the champion list parser, and the PNG-to-BGRA
 * decoder. Each test builds its input in memory or in a temporary folder and compares exact
 * results, so the expected values fix the sort order, the accepted names and the pixel byte
 * layout.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "TestData.h"
#include "catalogue/ChampionCache.h"
#include "catalogue/ChampionList.h"
#include "catalogue/DecodeBGRA.h"

namespace tarvelin::app {
namespace {

// The cases fix a numeric, per-component comparison: 9.24.1 sorts before 10.1.1 and 13.9.1 before
// 13.10.1, where text order would flip both. A missing trailing component is not less than an
// explicit 0 in either direction, and the remaining rows fix how empty, signed, non-digit,
// oversized and wholly empty components compare.
TEST(ChampionCache, VersionsOrderNumerically) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"9.24.1", "10.1.1", true},  {"10.1.1", "9.24.1", false},
        {"13.9.1", "13.10.1", true}, {"13.1", "13.1.0", false},
        {"13.1.0", "13.1", false},   {"13..1", "13.1", false},
        {"a.5", "0.6", true},        {"1.-2", "1.0", true},
        {"1.+2", "1.1", false},      {"99999999999999999999", "1", true},
        {"", "0.0.1", true},         {"13.1", "13.1", false},
    };
    // The streamed pair names the failing case in the test output.
    for (const auto& c : cases) {
        EXPECT_EQ(ChampionCache::versionLess(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.less)
            << c.a << " < " << c.b;
    }
}

// Every entry of the root is listed, newest first, with the non-numeric names after all numeric
// versions.
TEST(ChampionCache, CachedVersionsAreEveryEntryNewestFirst) {
    QTemporaryDir root;
    for (const char* name : {"13.9.1", "9.24.1", "13.10.1", "patch_x", "x"}) {
        test::writeFile(root.filePath(QString::fromLatin1(name) + QStringLiteral("/champion_es_MX.json")),
                        "{}");
    }
    // A plain file at the root is listed like a version folder.
    test::writeFile(root.filePath(QStringLiteral("14.1.1")), "a file is an entry too");
    EXPECT_EQ(ChampionCache(root.path()).cachedVersions(),
              (QStringList{QStringLiteral("14.1.1"), QStringLiteral("13.10.1"), QStringLiteral("13.9.1"),
                           QStringLiteral("9.24.1"), QStringLiteral("patch_x"), QStringLiteral("x")}));
    // A root that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ChampionCache(root.filePath(QStringLiteral("absent"))).cachedVersions().isEmpty());
}

// The cases fix a 32-character limit (32 nines pass, 33 fail) and reject empty text, dot-only
// names, path separators, a leading dot or hyphen, doubled dots, trailing whitespace and non-ASCII
// letters.
TEST(ChampionCache, OnlyPlainVersionTextNamesAFolder) {
    for (const QString& plain : {QStringLiteral("13.10.1"), QStringLiteral("14.1.1_hotfix-2"),
                                 QStringLiteral("A"), QString(32, QLatin1Char('9'))}) {
        EXPECT_TRUE(ChampionCache::isPlainVersion(plain)) << plain.toStdString();
    }
    for (const QString& hostile :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x"),
          QStringLiteral("13..1"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral(".hidden"),
          QStringLiteral("-rf"), QStringLiteral("13.1 "), QStringLiteral("13.1\n"), QStringLiteral("ñ1"),
          QString(33, QLatin1Char('9'))}) {
        EXPECT_FALSE(ChampionCache::isPlainVersion(hostile)) << hostile.toStdString();
    }
}

TEST(ChampionList, SortsByNameIgnoringCaseAndKeepsTiesInDecoderOrder) {
    // Keys K0…K7 are the decoder's order; the names are out of order, in mixed case, accented and tied.
    const QByteArray json = test::listJson({
        {QStringLiteral("Zed"), QStringLiteral("Zed")},
        {QStringLiteral("Aatrox"), QStringLiteral("aatrox")},
        {QStringLiteral("Ahri"), QStringLiteral("Ahri")},
        {QStringLiteral("Elise"), QStringLiteral("Élise")},
        {QStringLiteral("AhriTwo"), QStringLiteral("AHRI")},
        {QStringLiteral("Evelynn"), QStringLiteral("Evelynn")},
        {QStringLiteral("Ekko"), QStringLiteral("Ekko")},
        {QStringLiteral("Bard"), QStringLiteral("bard")},
    });
    const std::optional<QList<Champion>> champions = championlist::parse(json);
    ASSERT_TRUE(champions.has_value());
    QStringList ids;
    for (const Champion& champion : *champions) {
        ids << champion.id;
    }
    // Ahri and AHRI tie when case is ignored and keep the decoder's order; Élise falls between
    // Ekko and Evelynn, so the accented letter sorts with E rather than after Z.
    EXPECT_EQ(ids.join(QLatin1Char(' ')), QStringLiteral("Aatrox Ahri AhriTwo Bard Ekko Elise Evelynn Zed"));
}

// Each input fails at a different stage: empty or invalid JSON, a top level that is no object,
// data that is an array or empty, and data whose entries are all unusable (a non-text name, an
// entry that is a plain string).
TEST(ChampionList, RejectsListsWithoutAChampion) {
    for (const QByteArray& json : {QByteArray(""), QByteArray("not json"), QByteArray("[]"),
                                   QByteArray(R"({"data": []})"), QByteArray(R"({"data": {}})"),
                                   QByteArray(R"({"data": {"A": {"id": "A", "name": 3}, "B": "B"}})")}) {
        EXPECT_FALSE(championlist::parse(json).has_value()) << json.constData();
    }
    // An entry without a name is skipped while others survive, and extra fields are ignored, so
    // the result holds only B.
    const auto one =
        championlist::parse(R"({"data": {"A": {"id": "A"}, "B": {"id": "B", "name": "Be", "x": 1}}})");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, (QList<Champion>{{QStringLiteral("B"), QStringLiteral("Be")}}));
}

TEST(DecodeBGRA, GivesPremultipliedBlueGreenRedAlphaRows) {
    // Two pixels: opaque orange, then half-transparent blue (premultiplied to 128 of 255).
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 128, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    const std::optional<DecodedImage> decoded = decodeBGRA(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 1);
    // The expected bytes are blue, green, red and alpha for each pixel, with the colour
    // premultiplied by alpha.
    EXPECT_EQ(decoded->bgra, QByteArray::fromHex("0080ffff80000080"));

    const std::optional<DecodedImage> square = decodeBGRA(test::pngBytes(qRgba(10, 20, 30, 255), 3, 2));
    ASSERT_TRUE(square.has_value());
    // A solid 3×2 picture yields the same four bytes for each of its six pixels.
    EXPECT_EQ(square->bgra, QByteArray::fromHex("1e140aff").repeated(6));
}

TEST(DecodeBGRA, RejectsBytesThatAreNoPicture) {
    QByteArray truncated = test::pngBytes();
    // Chopping half the PNG keeps its start but loses the image data, which must still fail to
    // decode.
    truncated.chop(truncated.size() / 2);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("garbage, not an image"), truncated}) {
        EXPECT_FALSE(decodeBGRA(bytes).has_value());
    }
}

}  // namespace
}  // namespace tarvelin::app
