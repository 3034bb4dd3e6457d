import QtQuick
import Tarvelin

// A picture from a URL (network, file or "image://") drawn stretched into a circle. A hidden Image loads it
// (in the background when `asynchronous`, so lists never wait on the network) and a canvas paints it through
// a circular clip, which needs no shader and so looks the same on every renderer. Until the picture is
// there, or when it fails, the circle shows `placeholder` at `placeholderOpacity`.
Item {
    id: root

    property url source
    property bool asynchronous: true
    // Nearest-neighbour scaling when false (the loupe shows pixels as they are).
    property bool smoothScaling: true
    property color placeholder: "black"
    property real placeholderOpacity: 0.3
    readonly property bool ready: picture.status === Image.Ready

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.placeholder
        opacity: root.placeholderOpacity
        visible: !root.ready
    }

    Image {
        id: picture
        visible: false
        source: root.source
        asynchronous: root.asynchronous
        // Pictures that change (the loupe, a new portrait) come with new URLs; nothing to keep.
        cache: false
        smooth: root.smoothScaling
        onStatusChanged: canvas.requestPaint()
        // A synchronous load goes from one ready picture to the next without a status change.
        onSourceChanged: canvas.requestPaint()
    }

    Canvas {
        id: canvas

        anchors.fill: parent
        smooth: root.smoothScaling
        antialiasing: true
        visible: root.ready

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (!root.ready) {
                return
            }
            ctx.save()
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            ctx.drawImage(picture, 0, 0, width, height)
            ctx.restore()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }
}
