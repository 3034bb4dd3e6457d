import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// A row with a title and a switch; tapping anywhere on the row flips it. `checked` follows the bound setting,
// `toggled` reports the user's change.
Item {
    id: root

    property string text
    property bool checked
    signal toggled(bool on)

    Layout.fillWidth: true
    implicitHeight: Theme.rowHeight

    Rectangle {
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.cardPressed
        visible: area.pressed
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.toggled(!root.checked)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: Theme.margin
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: root.text
            color: Theme.primaryText
            font.pixelSize: Theme.bodySize
            elide: Text.ElideRight
        }

        Switch {
            id: toggle
            objectName: "switch"
            checked: root.checked
            onToggled: root.toggled(checked)
            Accessible.name: root.text
            padding: 0
            spacing: 0
            implicitWidth: 50
            implicitHeight: 30

            // A rounded track with a white knob, drawn here so it looks the same on every renderer.
            indicator: Rectangle {
                implicitWidth: 50
                implicitHeight: 30
                x: toggle.leftPadding
                y: (toggle.height - height) / 2
                radius: height / 2
                color: toggle.checked ? Brand.yellow : "#39414e"
                Behavior on color {
                    ColorAnimation {
                        duration: 120
                    }
                }

                Rectangle {
                    width: 26
                    height: 26
                    radius: 13
                    y: 2
                    x: toggle.checked ? parent.width - width - 2 : 2
                    color: "white"
                    Behavior on x {
                        NumberAnimation {
                            duration: 120
                            easing.type: Easing.OutCubic
                        }
                    }
                }
            }
            contentItem: Item {}
        }
    }
}
