import QtQuick
import Tarvelin

// The chosen champion's round portrait with the enemy rim, or a question mark when there is none.
Item {
    id: root

    // The portrait's URL; empty when no champion portrait is loaded.
    property url image

    implicitWidth: 44
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "black"
        opacity: 0.4
    }

    RoundPortrait {
        anchors.fill: parent
        source: root.image
        visible: root.image.toString() !== ""
        placeholderOpacity: 0
    }

    SymbolIcon {
        objectName: "questionMark"
        anchors.centerIn: parent
        width: 22
        height: 22
        name: "questionmark"
        color: Theme.secondaryText
        visible: root.image.toString() === ""
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Brand.enemy
    }
}
