import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// A large rounded button with a symbol and a title: `prominent` ones are filled with the tint and carry
// board-coloured text; the others are outlined.
Button {
    id: root

    property string symbol
    property bool prominent: false
    property color tint: Brand.yellow
    property color labelColor: prominent ? Brand.board : tint
    // A small capsule for secondary actions inside a row of text.
    property bool compact: false

    implicitHeight: compact ? 34 : 52
    leftPadding: compact ? 14 : 12
    rightPadding: compact ? 14 : 12
    hoverEnabled: true
    Accessible.name: text

    contentItem: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        SymbolIcon {
            visible: root.symbol !== ""
            name: root.symbol
            color: root.labelColor
            implicitWidth: 17
            implicitHeight: 17
        }

        Text {
            text: root.text
            color: root.labelColor
            font.pixelSize: root.compact ? Theme.footnoteSize : Theme.bodySize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Item {
            Layout.fillWidth: true
        }
    }

    background: Rectangle {
        radius: root.compact ? height / 2 : 14
        color: root.prominent ? root.tint : Qt.rgba(1, 1, 1, root.down ? 0.14 : 0.07)
        border.width: root.prominent ? 0 : 1.5
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.7)
        opacity: root.enabled ? (root.prominent && root.down ? 0.8 : 1.0) : 0.4
    }
}
