import QtQuick
import Tarvelin

// The latest alert on a capsule: red for DANGER, yellow for WARNING, translucent grey for anything else;
// white text for INFO, board-coloured text otherwise.
Item {
    id: root

    property int level: AlertLevel.UNKNOWN
    property string text

    readonly property color capsuleColor: level === AlertLevel.DANGER ? Brand.enemy
                                        : level === AlertLevel.WARNING ? Brand.yellow
                                        : Qt.rgba(Theme.grey.r, Theme.grey.g, Theme.grey.b, 0.6)
    readonly property color textColor: level === AlertLevel.INFO ? "white" : Brand.board

    implicitWidth: label.implicitWidth + 2 * 18
    implicitHeight: label.implicitHeight + 2 * 10

    Rectangle {
        id: capsule
        objectName: "capsule"
        anchors.fill: parent
        radius: Math.min(height / 2, 28)
        color: root.capsuleColor
    }

    Text {
        id: label
        objectName: "bannerText"
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        text: root.text
        color: root.textColor
        font.pixelSize: Theme.titleSize
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
