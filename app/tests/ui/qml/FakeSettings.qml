import QtQuick

// The settings store as the screens see it, kept in memory.
QtObject {
    property string championId: ""
    property string championName: ""
    property string role: "MID"
    property string side: "AUTO"
    property string sensitivity: "NORMAL"
    property bool voice: true
    property bool sounds: true
    property bool vibrate: true
    property bool announceZoneChanges: true
    property bool announceMissing: false
    property real zoom: 1
    readonly property string testAlertText: role === "JUNGLE" ? "¡Invasión! Jungla enemigo en tu jungla top"
                                                               : "¡Cuidado! Jungla cerca de mid"
    readonly property var roles: [{id: "TOP", label: "Top"}, {id: "JUNGLE", label: "Jungla"},
                                  {id: "MID", label: "Mid"}, {id: "BOT", label: "ADC (bot)"},
                                  {id: "SUPPORT", label: "Support (bot)"}]
    readonly property var sides: [{id: "AUTO", label: "Automático"}, {id: "BLUE", label: "Azul (abajo-izquierda)"},
                                  {id: "RED", label: "Rojo (arriba-derecha)"}]
    readonly property var sensitivities: [{id: "LOW", label: "Baja"}, {id: "NORMAL", label: "Normal"},
                                          {id: "HIGH", label: "Alta"}]
    property var quadCorners: [Qt.point(0.3, 0.25), Qt.point(0.7, 0.25), Qt.point(0.7, 0.75), Qt.point(0.3, 0.75)]

    function setCorner(index, p) {
        const corners = quadCorners.slice()
        corners[index] = p
        quadCorners = corners
    }
    function resetQuad() {
        quadCorners = [Qt.point(0.3, 0.25), Qt.point(0.7, 0.25), Qt.point(0.7, 0.75), Qt.point(0.3, 0.75)]
    }
}
