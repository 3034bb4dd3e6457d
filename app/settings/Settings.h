#pragma once

#include <map>
#include <optional>
#include <string>

#include <QSet>

#include <QObject>
#include <QPointF>
#include <QSettings>
#include <QString>
#include <QVariantList>

#include "settings/SettingsOption.h"
#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::app {

// The user's choices, persisted in QSettings under fixed keys and restored at launch with fixed defaults.
//
//   property              key                    stored as                      default
//   championId            "championId"           text, key removed when absent  absent
//   championName          "championName"         text, key removed when absent  absent
//   role                  "role"                 text (textOf)                  Role::MID
//   side                  "side"                 text (textOf)                  SideChoice::AUTO
//   sensitivity           "sensitivity"          text (textOf)                  Sensitivity::NORMAL
//   voice, sounds, vibrate, announceZoneChanges   Boolean                        true
//   announceMissing       "announceMissing"      Boolean                        false
//   enhanceImage          "enhanceImage"         Boolean                        true
//   followMinimap         "followMinimap"        Boolean                        true
//   quad                  "quadSensor"           FrameQuad::serialized()        FrameQuad::defaultQuad()
//   zoom (the camera's)   "zoom"                 double                         1 (never below 1)
//
// Every key is read once, at construction. A value that is missing, of the wrong type, out of range,
// unparsable or not one of its options (a role "JUNGLA", a sensitivity "999") reads as its default — on
// screen and in use — and nothing is reported; a settings file that is damaged or unreadable never stops the
// app (QSettings keeps every line it could read). The file keeps what it had until the user sets that value.
//
// Each setter that changes a value writes it at once (and syncs the file), then emits the property's own
// signal and `changed()`. Setting a value equal to the current one emits nothing, and writes only to replace
// a stored value that did not read. GUI thread only.
//
// QML sees role, side and sensitivity as the numbers of their options (SettingsOption::value); a number
// that is no option is ignored.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString championId READ championId WRITE setChampionId NOTIFY championIdChanged)
    Q_PROPERTY(QString championName READ championName WRITE setChampionName NOTIFY championNameChanged)
    Q_PROPERTY(int role READ roleValue WRITE setRoleValue NOTIFY roleChanged)
    Q_PROPERTY(int side READ sideValue WRITE setSideValue NOTIFY sideChanged)
    Q_PROPERTY(int sensitivity READ sensitivityValue WRITE setSensitivityValue NOTIFY sensitivityChanged)
    Q_PROPERTY(bool voice READ voice WRITE setVoice NOTIFY voiceChanged)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY soundsChanged)
    Q_PROPERTY(bool vibrate READ vibrate WRITE setVibrate NOTIFY vibrateChanged)
    Q_PROPERTY(bool announceZoneChanges READ announceZoneChanges WRITE setAnnounceZoneChanges NOTIFY
                   announceZoneChangesChanged)
    Q_PROPERTY(
        bool announceMissing READ announceMissing WRITE setAnnounceMissing NOTIFY announceMissingChanged)
    Q_PROPERTY(bool enhanceImage READ enhanceImage WRITE setEnhanceImage NOTIFY enhanceImageChanged)
    Q_PROPERTY(bool followMinimap READ followMinimap WRITE setFollowMinimap NOTIFY followMinimapChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QString testAlertText READ testAlertText NOTIFY roleChanged)
    Q_PROPERTY(QVariantList roles READ roles CONSTANT)
    Q_PROPERTY(QVariantList sides READ sides CONSTANT)
    Q_PROPERTY(QVariantList sensitivities READ sensitivities CONSTANT)
    Q_PROPERTY(QVariantList quadCorners READ quadCorners NOTIFY quadChanged)

public:
    using Option = SettingsOption;

    // Defaults of a fresh install.
    static constexpr Role DEFAULT_ROLE = Role::MID;
    static constexpr SideChoice DEFAULT_SIDE = SideChoice::AUTO;
    static constexpr Sensitivity DEFAULT_SENSITIVITY = Sensitivity::NORMAL;
    static constexpr double DEFAULT_ZOOM = 1.0;

    // The app's own store: QSettings("Tarvelin", "Tarvelin").
    explicit Settings(QObject* parent = nullptr);
    // An INI file of the caller's (tests, the demo's own scope).
    explicit Settings(const QString& iniPath, QObject* parent = nullptr);

    // Empty when no champion is chosen.
    QString championId() const { return championId_; }
    QString championName() const { return championName_; }
    std::optional<QString> championIdValue() const;
    // An empty text clears the choice and removes the key.
    void setChampionId(const QString& id);
    void setChampionName(const QString& name);

    Role role() const { return role_; }
    SideChoice side() const { return side_; }
    Sensitivity sensitivity() const { return sensitivity_; }
    void setRole(Role role);
    void setSide(SideChoice side);
    void setSensitivity(Sensitivity sensitivity);
    // The same as option numbers, for QML.
    int roleValue() const { return static_cast<int>(role_); }
    int sideValue() const { return static_cast<int>(side_); }
    int sensitivityValue() const { return static_cast<int>(sensitivity_); }
    void setRoleValue(int value);
    void setSideValue(int value);
    void setSensitivityValue(int value);

    bool voice() const { return voice_; }
    bool sounds() const { return sounds_; }
    bool vibrate() const { return vibrate_; }
    bool announceZoneChanges() const { return announceZoneChanges_; }
    bool announceMissing() const { return announceMissing_; }
    void setVoice(bool on);
    void setSounds(bool on);
    void setVibrate(bool on);
    void setAnnounceZoneChanges(bool on);
    void setAnnounceMissing(bool on);

    // "Mejorar imagen de cámara": the frame pipeline's camera-image enhancement (not an engine setting).
    bool enhanceImage() const { return enhanceImage_; }
    void setEnhanceImage(bool on);

    // "Seguir el minimapa": while watching, the frame pipeline keeps the quad on the minimap when the camera
    // moves and says when it loses it (not an engine setting).
    bool followMinimap() const { return followMinimap_; }
    void setFollowMinimap(bool on);

    // The camera's zoom factor; a value below 1 or not finite is stored as 1.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

    // The sample alert for the current role (played at level "DANGER" by the setup screen's test button).
    QString testAlertText() const;

    QVariantList roles() const;
    QVariantList sides() const;
    QVariantList sensitivities() const;

    // The minimap quad in normalised raw-frame coordinates; for QML the four corners tl, tr, br, bl.
    pipeline::FrameQuad quad() const { return quad_; }
    // A quad with a corner that is not finite is ignored.
    void setQuad(const pipeline::FrameQuad& quad);
    QVariantList quadCorners() const;
    // A quad has been stored: read from the file or set since. False on a first start, when the quad is the
    // default one and the camera screen frames the minimap by itself.
    bool quadStored() const { return quadStored_; }
    // Moves one corner (0 tl, 1 tr, 2 br, 3 bl; any other index is ignored).
    Q_INVOKABLE void setCorner(int index, QPointF p);
    Q_INVOKABLE void resetQuad();

    // The engine's configuration map: "role", "side", "sensitivity" and the five switches as "true"/"false"
    // always; "championId" and "championName" only when set. No quad and no frame rate.
    std::map<std::string, std::string> engineMap() const;

Q_SIGNALS:
    void championIdChanged();
    void championNameChanged();
    void roleChanged();
    void sideChanged();
    void sensitivityChanged();
    void voiceChanged();
    void soundsChanged();
    void vibrateChanged();
    void announceZoneChangesChanged();
    void announceMissingChanged();
    void enhanceImageChanged();
    void followMinimapChanged();
    void zoomChanged();
    void quadChanged();
    // After any stored value changed, once per change, after the property's own signal.
    void changed();

private:
    void readAll();
    void write(const QString& key, const QVariant& value);
    void remove(const QString& key);
    template <class E>
    void setChoice(E& field, E value, const QString& key, void (Settings::*notify)());
    template <class E>
    E readChoice(const QString& key, std::optional<E> (*fromText)(const QString&), E fallback);
    void setOptionalText(QString& field, const QString& value, const QString& key,
                         void (Settings::*notify)());
    void setSwitch(bool& field, bool value, const QString& key, void (Settings::*notify)());

    QSettings store_;
    QString championId_;
    QString championName_;
    Role role_ = DEFAULT_ROLE;
    SideChoice side_ = DEFAULT_SIDE;
    Sensitivity sensitivity_ = DEFAULT_SENSITIVITY;
    // Keys whose stored value did not read: the first set writes over them even when it sets the default.
    QSet<QString> unread_;
    bool voice_ = true;
    bool sounds_ = true;
    bool vibrate_ = true;
    bool announceZoneChanges_ = true;
    bool announceMissing_ = false;
    bool enhanceImage_ = true;
    bool followMinimap_ = true;
    double zoom_ = DEFAULT_ZOOM;
    pipeline::FrameQuad quad_ = pipeline::FrameQuad::defaultQuad();
    bool quadStored_ = false;
};

}  // namespace tarvelin::app
