/*
 * Tests the Settings store against an INI file. It checks defaults on first launch, the string map
 * handed to the engine, round trips through a restart, and parsing of the stored frame quad. It
 * also checks fallbacks for values of the wrong type or range, damaged, unreadable and full
 * storage, change signals, and the Spanish option labels and alert text. The SettingsFile fixture
 * gives each test a path in its own temporary folder, writes raw content where a case needs it,
 * and reads keys back through a separate QSettings on the same path.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "SmallDisk.h"

// Lets gtest print a QString as quoted text in failure messages instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tarvelin::app {
namespace {

using pipeline::FrameQuad;
using EngineMap = std::map<std::string, std::string>;

// A settings file of its own per test, written raw where a test needs what an editor or a damaged disk
// could leave behind.
class SettingsFile : public testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("settings.ini")); }

    // Truncates and rewrites the file with exactly these bytes, so a case can hold text that
    // Settings itself would never write.
    void writeRaw(const QByteArray& content) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A fresh QSettings opened on the path reports what is stored under the key.
    QVariant storedValue(const QString& key) const {
        return QSettings(path(), QSettings::IniFormat).value(key);
    }
    bool hasKey(const QString& key) const { return QSettings(path(), QSettings::IniFormat).contains(key); }

    QTemporaryDir dir_;
};

// Holds the eight entries of a first launch; championId and championName appear only once set.
const EngineMap DEFAULT_ENGINE_MAP{
    {"role", "MID"},    {"side", "AUTO"},    {"sensitivity", "NORMAL"},       {"voice", "true"},
    {"sounds", "true"}, {"vibrate", "true"}, {"announceZoneChanges", "true"}, {"announceMissing", "false"},
};

TEST_F(SettingsFile, FirstLaunchHasTheDefaultsAndAnEightEntryEngineMap) {
    const Settings settings(path());
    EXPECT_EQ(settings.role(), Role::MID);
    EXPECT_EQ(settings.side(), SideChoice::AUTO);
    EXPECT_EQ(settings.sensitivity(), Sensitivity::NORMAL);
    EXPECT_TRUE(settings.voice() && settings.sounds() && settings.vibrate() &&
                settings.announceZoneChanges());
    EXPECT_FALSE(settings.announceMissing());
    EXPECT_TRUE(settings.enhanceImage());
    EXPECT_TRUE(settings.followMinimap());
    EXPECT_FALSE(settings.quadStored());  // the camera screen frames the minimap by itself
    EXPECT_FALSE(settings.championIdValue().has_value());
    EXPECT_TRUE(settings.championName().isEmpty());
    EXPECT_EQ(settings.quad(), FrameQuad::defaultQuad());
    EXPECT_EQ(settings.zoom(), 1.0);
    EXPECT_EQ(settings.engineMap(), DEFAULT_ENGINE_MAP);
    // The four corners as points, in the same order as the default quad text tested below.
    EXPECT_EQ(settings.quadCorners(),
              (QVariantList{QPointF(0.3, 0.25), QPointF(0.7, 0.25), QPointF(0.7, 0.75), QPointF(0.3, 0.75)}));
}

TEST_F(SettingsFile, ChoosingAChampionAddsTwoEntriesAndClearingRemovesTheKeys) {
    Settings settings(path());
    settings.setChampionId(QStringLiteral("Belveth"));
    settings.setChampionName(QStringLiteral("Bel'Veth"));
    EngineMap expected = DEFAULT_ENGINE_MAP;
    expected["championId"] = "Belveth";
    expected["championName"] = "Bel'Veth";
    EXPECT_EQ(settings.engineMap(), expected);
    EXPECT_EQ(settings.championIdValue(), QStringLiteral("Belveth"));
    EXPECT_EQ(storedValue(QStringLiteral("championId")).toString(), QStringLiteral("Belveth"));

    // Empty strings count as clearing: both keys leave the file and the map returns to its eight
    // entries.
    settings.setChampionId(QString());
    settings.setChampionName(QString());
    EXPECT_EQ(settings.engineMap(), DEFAULT_ENGINE_MAP);
    EXPECT_FALSE(hasKey(QStringLiteral("championId")));
    EXPECT_FALSE(hasKey(QStringLiteral("championName")));
}

TEST_F(SettingsFile, EveryChoiceSurvivesARestartAsItWasSet) {
    // Texts that INI files treat specially (commas, quotes, a leading "@", "=" and ";").
    const QString awkwardName = QStringLiteral("@Nunu y Willump, \"el\" = ñandú; ok");
    // A negative zero and values outside 0 to 1 such as 1.25 must come back unchanged too.
    const FrameQuad quad{{0.125, 0.0}, {1.0, 0.1}, {0.9, 1.25}, {-0.0, 0.75}};
    {
        Settings settings(path());
        settings.setChampionId(QStringLiteral("Nunu"));
        settings.setChampionName(awkwardName);
        settings.setRole(Role::SUPPORT);
        settings.setSide(SideChoice::RED);
        settings.setSensitivity(Sensitivity::HIGH);
        settings.setVoice(false);
        settings.setSounds(false);
        settings.setVibrate(false);
        settings.setAnnounceZoneChanges(false);
        settings.setAnnounceMissing(true);
        settings.setEnhanceImage(false);
        settings.setFollowMinimap(false);
        settings.setZoom(2.5);
        settings.setQuad(quad);
    }
    // A second object on the same path sees only what the first one stored.
    const Settings settings(path());
    EXPECT_FALSE(settings.enhanceImage());   // not an engine setting: absent from the map below
    EXPECT_FALSE(settings.followMinimap());  // nor this
    EXPECT_TRUE(settings.quadStored());
    EXPECT_EQ(settings.championName(), awkwardName);
    EXPECT_EQ(settings.quad(), quad);
    EXPECT_EQ(settings.zoom(), 2.5);
    // enhanceImage, followMinimap, zoom and the quad stay out of the map; only engine choices
    // appear.
    EXPECT_EQ(settings.engineMap(), (EngineMap{{"championId", "Nunu"},
                                               {"championName", awkwardName.toStdString()},
                                               {"role", "SUPPORT"},
                                               {"side", "RED"},
                                               {"sensitivity", "HIGH"},
                                               {"voice", "false"},
                                               {"sounds", "false"},
                                               {"vibrate", "false"},
                                               {"announceZoneChanges", "false"},
                                               {"announceMissing", "true"}}));
}

// Corners are stored as "x,y" pairs joined by ";".
TEST_F(SettingsFile, TheQuadIsStoredInItsTextForm) {
    Settings settings(path());
    settings.setQuad(FrameQuad::wholeFrame());
    EXPECT_EQ(storedValue(QStringLiteral("quadSensor")).toString(),
              QStringLiteral("0.0,0.0;1.0,0.0;1.0,1.0;0.0,1.0"));
    settings.resetQuad();
    EXPECT_EQ(storedValue(QStringLiteral("quadSensor")).toString(),
              QStringLiteral("0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75"));
}

TEST_F(SettingsFile, StoredQuadTextsParseOrFallBackToTheDefault) {
    const FrameQuad other{{0.1, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.1, 0.8}};
    // `stored`: the quad read, so the camera screen does not frame the minimap afresh.
    const struct {
        QByteArray line;
        FrameQuad expected;
        bool stored;
    } cases[] = {
        {"quadSensor=\"0.3,0.25;0.7,0.25;0.7,0.75;0.3,0.75\"", FrameQuad::defaultQuad(), true},
        {"quadSensor=\"0.3,0.25;;0.7,0.25;0.7,0.75;0.3,0.75\"", FrameQuad::defaultQuad(), true},
        {"quadSensor=\"0.1,0.2;0.9,0.2;0.9,0.8;0.1,0.8\"", other, true},
        // Only three pairs; then a piece of three numbers beside three good pairs.
        {"quadSensor=\"0.1,0.2;0.9,0.2;0.9,0.8\"", FrameQuad::defaultQuad(), false},
        {"quadSensor=\"0.1,0.2;0.9,0.2;1,2,3;0.9,0.8\"", FrameQuad::defaultQuad(), false},
        // Empty sub-pieces and words are dropped before counting.
        {"quadSensor=\"0.1,,0.2;0.9,x,0.2;0.9,0.8;0.1,0.8\"", other, true},
        {"quadSensor=\"NaN,0.2;0.9,0.2;0.9,0.8;0.1,0.8\"", FrameQuad::defaultQuad(), false},
        {"quadSensor=true", FrameQuad::defaultQuad(), false},
    };
    for (const auto& c : cases) {
        writeRaw("[General]\n" + c.line + "\n");
        Settings settings(path());
        EXPECT_EQ(settings.quad(), c.expected) << c.line.constData();
        EXPECT_EQ(settings.quadStored(), c.stored) << c.line.constData();
        // Setting the default over an unreadable quad stores it: the screen is framed from then on.
        settings.resetQuad();
        EXPECT_TRUE(settings.quadStored());
    }
}

// Following is on unless the file says "false": whatever else is stored there reads as on.
TEST_F(SettingsFile, FollowingTheMinimapIsOnUnlessStoredOff) {
    const struct {
        QByteArray line;
        bool expected;
    } cases[] = {
        {"", true},
        {"followMinimap=false", false},
        {"followMinimap=true", true},
        {"followMinimap=0", true},
        {"followMinimap=off", true},
        {"followMinimap=\"false, true\"", true},
        {"followMinimap=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0)", true},
    };
    for (const auto& c : cases) {
        writeRaw("[General]\n" + c.line + "\n");
        EXPECT_EQ(Settings(path()).followMinimap(), c.expected) << c.line.constData();
    }
    Settings settings(path());
    QSignalSpy followed(&settings, &Settings::followMinimapChanged);
    settings.setFollowMinimap(false);
    EXPECT_EQ(followed.count(), 1);
    EXPECT_EQ(storedValue(QStringLiteral("followMinimap")).toString(), QStringLiteral("false"));
    // followMinimap is not an engine setting, so the map keeps its defaults.
    EXPECT_EQ(settings.engineMap(), DEFAULT_ENGINE_MAP);
}

TEST_F(SettingsFile, ValuesOfTheWrongTypeOrRangeReadAsDefaults) {
    writeRaw(
        "[General]\n"
        "voice=maybe\n"
        "sounds=1\n"
        "vibrate=false\n"
        "announceMissing=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n"
        "announceZoneChanges=\"true, false\"\n"
        "role=@ByteArray(TOP)\n"
        "side=BLUE, RED\n"
        "sensitivity=999\n"
        "championId=\n"
        "zoom=0.5\n");
    const Settings settings(path());
    EXPECT_TRUE(settings.voice());
    EXPECT_TRUE(settings.sounds());
    EXPECT_FALSE(settings.vibrate());
    EXPECT_FALSE(settings.announceMissing());  // an integer 1, not a Boolean
    EXPECT_TRUE(settings.announceZoneChanges());
    EXPECT_EQ(settings.role(), Role::MID);
    EXPECT_EQ(settings.side(), SideChoice::AUTO);
    EXPECT_EQ(settings.sensitivity(), Sensitivity::NORMAL);
    EXPECT_FALSE(settings.championIdValue().has_value());
    EXPECT_EQ(settings.zoom(), 1.0);

    for (const QByteArray& zoom :
         {QByteArray("abc"), QByteArray("nan"), QByteArray("inf"), QByteArray("-3")}) {
        writeRaw("[General]\nzoom=" + zoom + "\n");
        EXPECT_EQ(Settings(path()).zoom(), 1.0) << zoom.constData();
    }
    writeRaw("[General]\nzoom=2.5\n");
    EXPECT_EQ(Settings(path()).zoom(), 2.5);
}

TEST_F(SettingsFile, ADamagedFileKeepsItsReadableKeysAndStaysWritable) {
    QByteArray damaged("[General]\nrole=TOP\n\xff\xfe[[[\n=novalue\n");
    damaged.append('\0');
    // Valid keys stand before and after the junk; the reads below show both survive.
    damaged.append("\x80 junk\nannounceMissing=true\n[Broken\nvoice=false\n");
    writeRaw(damaged);
    {
        Settings settings(path());
        EXPECT_EQ(settings.role(), Role::TOP);
        EXPECT_TRUE(settings.announceMissing());
        EXPECT_EQ(settings.side(), SideChoice::AUTO);
        // Writing a change must still work on a file that was read with damage.
        settings.setSide(SideChoice::BLUE);
    }
    const Settings settings(path());
    EXPECT_EQ(settings.role(), Role::TOP);
    EXPECT_EQ(settings.side(), SideChoice::BLUE);
}

TEST_F(SettingsFile, AnUnreadableFileGivesDefaultsAndChangesStillApply) {
    // A folder where the file should be, or a file where its folder should be: the settings can be neither
    // read nor written.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("settings.ini")));
    const QString blocker = dir_.filePath(QStringLiteral("blocked"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    // Both paths give defaults, and setters still change what the getters return, although nothing
    // reaches disk.
    for (const QString& unusable : {path(), blocker + QStringLiteral("/settings.ini")}) {
        SCOPED_TRACE(unusable.toStdString());
        Settings settings(unusable);
        EXPECT_EQ(settings.engineMap(), DEFAULT_ENGINE_MAP);
        settings.setRole(Role::TOP);
        settings.setQuad(FrameQuad::wholeFrame());
        EXPECT_EQ(settings.role(), Role::TOP);
        EXPECT_EQ(settings.quad(), FrameQuad::wholeFrame());
    }
    // Neither the folder nor the blocking file may be replaced or overwritten.
    EXPECT_TRUE(QFileInfo(path()).isDir());
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a folder"));
}

TEST(SettingsDisk, AFullDiskKeepsTheStoredChoicesAndChangesApplyForTheSession) {
    // Skips rather than fails when the small disk cannot be set up.
    const test::SmallDisk disk(64 * 1024);
    if (!disk.ready()) {
        GTEST_SKIP() << disk.error().toStdString();
    }
    const QString path = disk.path() + QStringLiteral("/settings.ini");
    {
        Settings settings(path);
        settings.setChampionId(QStringLiteral("Belveth"));
        settings.setRole(Role::TOP);
        settings.setVoice(false);
    }
    const auto stored = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = stored();
    ASSERT_FALSE(before.isEmpty());
    // From here the file holds the choices stored above; the changes below must show in the
    // getters while the file bytes stay as they were.
    disk.fill();
    {
        Settings settings(path);
        EXPECT_EQ(settings.role(), Role::TOP);
        settings.setRole(Role::JUNGLE);
        settings.setChampionId(QString());
        settings.setSounds(false);
        EXPECT_EQ(settings.role(), Role::JUNGLE);
        EXPECT_FALSE(settings.championIdValue().has_value());
        EXPECT_FALSE(settings.sounds());
    }
    // What a later launch reads, byte for byte. (QSettings in this process would show the unsaved changes:
    // it shares them between every QSettings on the same file, and writes them once the disk has room.)
    EXPECT_EQ(stored(), before);
}

TEST_F(SettingsFile, EachChangeSignalsOnceAndAnEqualValueNothing) {
    Settings settings(path());
    QSignalSpy changed(&settings, &Settings::changed);
    QSignalSpy role(&settings, &Settings::roleChanged);
    QSignalSpy quad(&settings, &Settings::quadChanged);
    QSignalSpy zoom(&settings, &Settings::zoomChanged);

    // Each call sets a value equal to the current one, so no signal is expected; setCorner(4)
    // names no corner.
    settings.setRole(Role::MID);
    settings.setVoice(true);
    settings.resetQuad();
    settings.setZoom(0.3);  // reads as 1, the current value
    settings.setCorner(4, QPointF(0.5, 0.5));
    EXPECT_EQ(changed.count(), 0);

    settings.setRole(Role::TOP);
    EXPECT_EQ(role.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    settings.setCorner(2, QPointF(0.8, 0.9));
    EXPECT_EQ(quad.count(), 1);
    // Corner index 2 is the bottom-right one, the third pair in the stored text.
    EXPECT_EQ(settings.quad().br, (pipeline::Point{0.8, 0.9}));
    settings.setZoom(3.0);
    EXPECT_EQ(zoom.count(), 1);
    settings.setAnnounceMissing(true);
    // The role, the corner, the zoom and announceMissing each emit changed once: 4 in all.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(storedValue(QStringLiteral("announceMissing")).toString(), QStringLiteral("true"));
}

TEST(SettingsText, TestAlertFollowsTheRole) {
    const struct {
        Role role;
        QString text;
    } cases[] = {
        {Role::TOP, QStringLiteral("¡Gank! Jungla viene a top")},
        {Role::JUNGLE, QStringLiteral("¡Invasión! Jungla enemigo en tu jungla top")},
        {Role::MID, QStringLiteral("¡Gank! Jungla viene a mid")},
        {Role::BOT, QStringLiteral("¡Gank! Jungla viene a bot")},
        {Role::SUPPORT, QStringLiteral("¡Gank! Jungla viene a bot")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(testAlertTextForRole(c.role), c.text) << textOf(c.role);
    }
}

TEST_F(SettingsFile, TestAlertTextIsNotifiedWithTheRole) {
    Settings settings(path());
    QSignalSpy role(&settings, &Settings::roleChanged);
    // Sets the role through the Qt property as an integer, as a QML binding would, to check
    // roleChanged and the dependent testAlertText.
    settings.setProperty("role", static_cast<int>(Role::SUPPORT));
    EXPECT_EQ(role.count(), 1);
    EXPECT_EQ(settings.property("testAlertText").toString(), QStringLiteral("¡Gank! Jungla viene a bot"));
}

TEST(SettingsText, OptionListsInOrderWithTheirLabels) {
    // Flattens each option map into value=label and joins them with "|", so a whole list is
    // compared as one string.
    const auto options = [](const QVariantList& list) {
        QStringList pairs;
        for (const QVariant& v : list) {
            const QVariantMap m = v.toMap();
            pairs << m.value(QStringLiteral("value")).toString() + QLatin1Char('=') +
                         m.value(QStringLiteral("label")).toString();
        }
        return pairs.join(QLatin1Char('|'));
    };
    QTemporaryDir dir;
    const Settings settings(dir.filePath(QStringLiteral("s.ini")));
    EXPECT_EQ(options(settings.roles()), QStringLiteral("0=Top|1=Jungla|2=Mid|3=ADC (bot)|4=Support (bot)"));
    EXPECT_EQ(options(settings.sides()),
              QStringLiteral("0=Automático|1=Azul (abajo-izquierda)|2=Rojo (arriba-derecha)"));
    EXPECT_EQ(options(settings.sensitivities()),
              QStringLiteral("0=Baja (menos falsas alarmas)|1=Normal|2=Alta (detecta más)"));
}

TEST_F(SettingsFile, AChoiceThatIsNoOptionReadsAsItsDefaultAndTheFileKeepsItUntilChanged) {
    for (const QByteArray& line :
         {QByteArray("sensitivity=999"), QByteArray("sensitivity=normal"), QByteArray("role=CARRY"),
          QByteArray("role=JUNGLA"), QByteArray("side=AZUL"), QByteArray("side=\"\"")}) {
        SCOPED_TRACE(line.constData());
        // Each line holds a choice that is no option: an unknown number, a lower-case or Spanish
        // word, or an empty string.
        const QByteArray file = "[General]\n" + line + "\n";
        writeRaw(file);
        {
            Settings settings(path());
            // On screen and in use: the default.
            EXPECT_EQ(settings.engineMap(), DEFAULT_ENGINE_MAP);
            QSignalSpy changed(&settings, &Settings::changed);
            settings.setVoice(true);  // an equal value: nothing is written
            EXPECT_EQ(changed.count(), 0);
        }
        QFile stored(path());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // The unknown text stays byte for byte, because setting an equal value writes nothing.
        EXPECT_EQ(stored.readAll(), file);
    }

    // Choosing the default itself replaces the unknown text, without a change to announce.
    writeRaw("[General]\nsensitivity=999\n");
    Settings settings(path());
    QSignalSpy changed(&settings, &Settings::changed);
    settings.setProperty("sensitivity", static_cast<int>(Sensitivity::NORMAL));
    EXPECT_EQ(changed.count(), 0);
    // The read value was already NORMAL, so changed stays silent while the stored text is
    // replaced.
    EXPECT_EQ(storedValue(QStringLiteral("sensitivity")).toString(), QStringLiteral("NORMAL"));
    // A number that is no option is ignored.
    settings.setProperty("sensitivity", 999);
    settings.setProperty("role", -1);
    EXPECT_EQ(settings.sensitivity(), Sensitivity::NORMAL);
    EXPECT_EQ(settings.role(), Role::MID);
}

}  // namespace
}  // namespace tarvelin::app
