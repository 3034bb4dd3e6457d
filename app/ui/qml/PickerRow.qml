import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// A row with a title and the current choice; tapping it opens a menu of the options (maps with "value" and
// "label"), the current one checked. `picked` reports the value the user chose.
Item {
    id: root

    property string title
    property var options: []
    property int currentValue
    signal picked(int value)

    readonly property string currentLabel: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === currentValue) {
                return options[i].label
            }
        }
        return ""
    }

    function choose(value) {
        root.picked(value)
    }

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
        onClicked: menu.popup(valueRow.x + valueRow.width - menu.width, root.height - 4)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: Theme.margin
        spacing: 8

        Text {
            text: root.title
            color: Theme.primaryText
            font.pixelSize: Theme.bodySize
        }

        Item {
            Layout.fillWidth: true
        }

        RowLayout {
            id: valueRow
            spacing: 6
            Layout.maximumWidth: root.width * 0.62

            Text {
                objectName: "value"
                Layout.fillWidth: true
                text: root.currentLabel
                color: Brand.yellow
                font.pixelSize: Theme.bodySize
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }

            SymbolIcon {
                name: "chevron.right"
                color: Theme.tertiaryText
                implicitWidth: 13
                implicitHeight: 13
                rotation: 90
            }
        }
    }

    Menu {
        id: menu
        width: Math.min(root.width - 2 * Theme.margin, 280)
        topPadding: 6
        bottomPadding: 6

        background: Rectangle {
            implicitWidth: 240
            radius: 14
            color: Theme.cardPressed
            border.width: 1
            border.color: Theme.divider
        }

        Repeater {
            model: root.options
            delegate: MenuItem {
                id: option
                required property var modelData
                readonly property bool current: modelData.value === root.currentValue

                text: modelData.label
                implicitHeight: 44
                onTriggered: root.choose(modelData.value)

                indicator: Item {}
                contentItem: RowLayout {
                    spacing: 10

                    Text {
                        Layout.fillWidth: true
                        leftPadding: 6
                        text: option.text
                        color: Theme.primaryText
                        font.pixelSize: Theme.bodySize
                        elide: Text.ElideRight
                    }
                    SymbolIcon {
                        implicitWidth: 16
                        implicitHeight: 16
                        name: "checkmark"
                        color: Brand.yellow
                        visible: option.current
                    }
                }
                background: Rectangle {
                    color: option.highlighted || option.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                    radius: 8
                }
            }
        }
    }
}
