import QtQuick
import Tarvelin
import QtQuick.Layouts

// Dim mode: nearly black over everything, with the status line, the latest alert and how to leave.
// A tap anywhere leaves.
Rectangle {
    id: root

    property string status
    property string alertText

    signal leave()

    color: Qt.rgba(0, 0, 0, 0.94)

    MouseArea {
        anchors.fill: parent
        onClicked: root.leave()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 2 * 24
        spacing: 8

        Text {
            objectName: "dimStatus"
            Layout.fillWidth: true
            text: root.status
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.headlineSize
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "dimAlert"
            Layout.fillWidth: true
            visible: root.alertText !== ""
            text: root.alertText
            color: Brand.yellow
            font.pixelSize: 28
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            text: "Toca para salir de la pantalla tenue"
            color: Theme.secondaryText
            font.pixelSize: Theme.footnoteSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
