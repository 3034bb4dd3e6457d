import QtQuick
import Tarvelin

// The magnified picture around the corner being dragged: a 130-point circle of pixels shown as they are,
// a yellow plus at its centre and a yellow rim, above the corner when the corner is low enough on the
// screen (y more than 170 points), else below it, 105 points away. It never takes touches.
Item {
    id: root

    property point corner
    property url source

    // Where the loupe's centre goes for a corner at `corner`.
    readonly property real centreY: corner.y > 170 ? corner.y - 105 : corner.y + 105

    width: 130
    height: 130
    x: corner.x - width / 2
    y: centreY - height / 2
    enabled: false

    RoundPortrait {
        anchors.fill: parent
        source: root.source
        smoothScaling: false
        placeholderOpacity: 0.6
    }

    Rectangle {
        anchors.centerIn: parent
        width: 24
        height: 1.5
        color: Brand.yellow
    }
    Rectangle {
        anchors.centerIn: parent
        width: 1.5
        height: 24
        color: Brand.yellow
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Brand.yellow
    }
}
