import QtQuick
import Tarvelin
import QtQuick.Layouts

// One group of the settings form: an optional header above a rounded card that holds the rows, and an
// optional footer below it. A `plain` section has no card behind its rows.
ColumnLayout {
    id: root

    property string header
    property string footer
    property bool plain: false
    default property alias rows: rowColumn.data

    spacing: 8

    Text {
        Layout.leftMargin: Theme.margin + 4
        Layout.rightMargin: Theme.margin
        Layout.fillWidth: true
        visible: root.header !== ""
        text: root.header
        color: Theme.secondaryText
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
        font.letterSpacing: 0.4
        elide: Text.ElideRight
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.margin
        Layout.rightMargin: Theme.margin
        implicitHeight: rowColumn.implicitHeight
        radius: Theme.cardRadius
        color: root.plain ? "transparent" : Theme.card

        ColumnLayout {
            id: rowColumn
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    Text {
        Layout.leftMargin: Theme.margin + 4
        Layout.rightMargin: Theme.margin + 4
        Layout.fillWidth: true
        visible: root.footer !== ""
        text: root.footer
        color: Theme.secondaryText
        font.pixelSize: Theme.footnoteSize
        lineHeight: 1.15
        wrapMode: Text.WordWrap
    }
}
