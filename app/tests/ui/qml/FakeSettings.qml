import QtQuick

// The settings store as the screens see it, kept in memory.
QtObject {
    property string championId: ""
    property string championName: ""
    // Option numbers, as the real store's: roles TOP 0 … SUPPORT 4, sides AUTO 0 BLUE 1 RED 2, sensitivities
    // LOW 0 NORMAL 1 HIGH 2.
    property int role: 2
    property int side: 0
    property int sensitivity: 1
    property bool voice: true
    property bool sounds: true
    property bool vibrate: true
    property bool announceZoneChanges: true
    property bool announceMissing: false
    property bool enhanceImage: true
    property bool followMinimap: true
    property real zoom: 1
    readonly property string testAlertText: role === 1 ? "¡Invasión! Jungla enemigo en tu jungla top"
                                                               : "¡Cuidado! Jungla cerca de mid"
    readonly property var roles: [{value: 0, label: "Top"}, {value: 1, label: "Jungla"},
                                  {value: 2, label: "Mid"}, {value: 3, label: "ADC (bot)"},
                                  {value: 4, label: "Support (bot)"}]
    readonly property var sides: [{value: 0, label: "Automático"}, {value: 1, label: "Azul (abajo-izquierda)"},
                                  {value: 2, label: "Rojo (arriba-derecha)"}]
    readonly property var sensitivities: [{value: 0, label: "Baja"}, {value: 1, label: "Normal"},
                                          {value: 2, label: "Alta"}]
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
