import QtQuick
import Tarvelin

// The closed outline through the quad's four corners (item points, tl, tr, br, bl): bold while framing,
// faded while watching. It never takes touches.
Canvas {
    id: root

    property var points: []
    property bool monitoring: false

    readonly property real lineOpacity: monitoring ? 0.45 : 0.9
    readonly property real lineWidth: monitoring ? 1 : 2

    enabled: false
    antialiasing: true

    onPointsChanged: requestPaint()
    onMonitoringChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (points.length !== 4) {
            return
        }
        ctx.strokeStyle = Qt.rgba(Brand.yellow.r, Brand.yellow.g, Brand.yellow.b, lineOpacity)
        ctx.lineWidth = lineWidth
        ctx.lineJoin = "round"
        ctx.beginPath()
        ctx.moveTo(points[0].x, points[0].y)
        for (let i = 1; i < 4; ++i) {
            ctx.lineTo(points[i].x, points[i].y)
        }
        ctx.closePath()
        ctx.stroke()
    }
}
