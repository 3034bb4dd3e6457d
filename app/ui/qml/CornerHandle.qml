import QtQuick
import Tarvelin

// One corner handle: a 34-point yellow disc centred on the corner that answers touches within 62 points
// across. It reports where the finger is (in its parent's coordinates) from the first touch on, with no
// minimum distance, and when the finger lifts.
Item {
    id: root

    property point centre
    readonly property bool pressed: area.pressed

    signal moved(point location)
    signal released()

    width: 62
    height: 62
    x: centre.x - width / 2
    y: centre.y - height / 2

    // Only the round touch area counts, not the corners of the square item.
    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - root.width / 2
            const dy = point.y - root.height / 2
            return dx * dx + dy * dy <= (root.width / 2) * (root.width / 2)
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 34
        height: 34
        radius: 17
        color: Qt.rgba(Brand.yellow.r, Brand.yellow.g, Brand.yellow.b, 0.25)
        border.width: 2
        border.color: Brand.yellow
    }

    MouseArea {
        id: area
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => root.moved(root.mapToItem(root.parent, mouse.x, mouse.y))
        onPositionChanged: mouse => root.moved(root.mapToItem(root.parent, mouse.x, mouse.y))
        onReleased: root.released()
        onCanceled: root.released()
    }
}
