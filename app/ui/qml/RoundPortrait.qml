import QtQuick
import Tarvelin

// A picture from a URL drawn stretched into a circle (see RoundImage for where pictures come from). Until
// the picture is there, or when it fails, the circle shows `placeholder` at `placeholderOpacity`.
Item {
    id: root

    property url source
    // Nearest-neighbour scaling when false (the loupe shows pixels as they are).
    property bool smoothScaling: true
    property color placeholder: "black"
    property real placeholderOpacity: 0.3
    readonly property bool ready: picture.ready

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.placeholder
        opacity: root.placeholderOpacity
        visible: !root.ready
    }

    RoundImage {
        id: picture
        anchors.fill: parent
        source: root.source
        smooth: root.smoothScaling
    }
}
