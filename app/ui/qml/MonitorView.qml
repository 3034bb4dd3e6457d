import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// The camera screen: the live picture with the quad, its handles and the detections drawn over it, the
// status lines, the latest alert and the bottom panel; dim mode on top while it is on.
//
// The workflow is the app model's watch controller (`watch`): this screen is shown while it has the camera
// screen open, shows whether it is watching and asks it to start or stop watching and to leave. What stays
// here is presentation and editing: dragging the quad's handles with the loupe, and dim mode.
//
//   not dimmed ──"Pantalla tenue" (watching)──▶ dimmed ──tap / window inactive / watching stops──▶ not dimmed
Item {
    id: root

    required property var appModel
    required property var settings
    required property var camera

    readonly property var watch: root.appModel.watch

    // Index (0 tl, 1 tr, 2 br, 3 bl) of the handle being dragged, -1 for none.
    property int dragging: -1
    // Watching on, as the watch controller has it.
    readonly property bool monitoring: root.watch.watching
    property bool dimmed: false

    readonly property string statusText: {
        root.appModel.result
        root.settings.championId
        return root.appModel.statusText(root.monitoring)
    }
    readonly property string detailText: {
        root.appModel.result
        root.watch.framing
        return root.appModel.detailText()
    }

    // The quad in use, normalised: the user's, or while watching the one the latest frame was analysed
    // through (following may have moved it ahead of the stored one).
    readonly property var quadCorners: root.monitoring && root.appModel.framing.corners.length === 4
                                       ? root.appModel.framing.corners : root.settings.quadCorners

    // The quad's corners on screen; empty while any of them cannot be placed (no picture yet).
    readonly property var quadPoints: {
        frameView.pictureRect
        const corners = root.quadCorners
        if (!corners || corners.length !== 4) {
            return []
        }
        const points = []
        for (let i = 0; i < 4; ++i) {
            const p = frameView.itemPoint(corners[i])
            if (p === undefined) {
                return []
            }
            points.push(p)
        }
        return points
    }
    // While watching, the icons of a minimap lost from view (or not found yet) are not shown: the last ones
    // would be stale.
    readonly property var circles: {
        frameView.pictureRect
        if (root.monitoring && !root.watch.minimapInView) {
            return []
        }
        const result = root.appModel.result
        return frameView.detectionCircles(root.quadCorners, result && result.icons ? result.icons : [])
    }

    Material.theme: Material.Dark
    Material.accent: Brand.yellow

    function enterDim() {
        root.dimmed = true
    }

    function leaveDim() {
        root.dimmed = false
    }

    // A drag step of handle `index` with the finger at `location` (item points).
    function dragCorner(index, location) {
        const p = frameView.framePoint(location)
        if (p === undefined) {
            return
        }
        const clamped = Qt.point(Math.min(1, Math.max(0, p.x)), Math.min(1, Math.max(0, p.y)))
        root.settings.setCorner(index, clamped)
        if (root.dragging !== index) {
            root.dragging = index
        }
        root.appModel.processor.setLoupe(clamped)
    }

    function endDrag() {
        root.dragging = -1
        root.appModel.processor.clearLoupe()
    }

    // Dim mode is for watching: it ends when watching does (the camera failed, say).
    onMonitoringChanged: {
        if (!root.monitoring) {
            root.leaveDim()
        }
    }

    // Leaving the foreground ends dim mode; monitoring goes on.
    readonly property bool windowActive: Window.active
    onWindowActiveChanged: {
        if (!windowActive && root.dimmed) {
            root.leaveDim()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    FrameView {
        id: frameView
        objectName: "frameView"
        anchors.fill: parent
        frame: root.appModel.previewFrame
        frameSize: root.appModel.frameSize
    }

    Item {
        id: overlay
        objectName: "overlay"
        anchors.fill: parent
        visible: root.quadPoints.length === 4

        QuadOutline {
            objectName: "quadOutline"
            anchors.fill: parent
            points: root.quadPoints
            monitoring: root.monitoring
        }

        Repeater {
            objectName: "detections"
            model: root.circles

            delegate: Rectangle {
                required property var modelData
                readonly property real stroke: modelData.isJungler ? 3 : 2

                x: modelData.x - modelData.radius - stroke / 2
                y: modelData.y - modelData.radius - stroke / 2
                width: 2 * modelData.radius + stroke
                height: width
                radius: width / 2
                color: "transparent"
                border.width: stroke
                border.color: modelData.isJungler ? Brand.radar : Brand.enemy
                enabled: false
            }
        }

        Repeater {
            model: root.quadPoints.length === 4 ? 4 : 0

            delegate: CornerHandle {
                required property int index
                objectName: "handle" + index
                centre: root.quadPoints[index]
                visible: !root.monitoring
                onMoved: location => root.dragCorner(index, overlay.mapToItem(frameView, location))
                onReleased: root.endDrag()
            }
        }

        Loupe {
            objectName: "loupe"
            visible: root.dragging >= 0 && root.appModel.loupe.toString() !== ""
            corner: root.dragging >= 0 ? root.quadPoints[root.dragging] : Qt.point(0, 0)
            source: root.appModel.loupe
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: topRow
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12

            MouseArea {
                id: closeButton
                objectName: "closeButton"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                onClicked: root.watch.leaveMonitor()
                Accessible.role: Accessible.Button
                Accessible.name: "Cerrar cámara"

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.overlayChip
                    opacity: closeButton.pressed ? 0.6 : 1.0
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    name: "xmark"
                    color: "white"
                }
            }

            Item {
                Layout.fillWidth: true
            }

            StatusPanel {
                Layout.maximumWidth: root.width - 16 * 2 - 40 - 12
                status: root.statusText
                detail: root.detailText
            }
        }

        Item {
            Layout.fillHeight: true
        }

        AlertBanner {
            objectName: "banner"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width - 2 * Theme.margin
            Layout.bottomMargin: 12
            visible: root.appModel.hasAlert
            level: root.appModel.lastAlertLevel
            text: root.appModel.lastAlertText
        }

        MonitorPanel {
            objectName: "panel"
            Layout.fillWidth: true
            camera: root.camera
            monitoring: root.monitoring
            canWatch: root.watch.canWatch
            error: root.watch.error
            framing: root.appModel.framing
            onResetQuad: root.settings.resetQuad()
            onDimScreen: root.enterDim()
            onToggleMonitoring: root.watch.toggleWatching()
        }
    }

    // Where the minimap stands while watching: found, followed, lost or searched for; under the status lines.
    Rectangle {
        objectName: "framingChip"
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: topRow.y + topRow.height + 6
        visible: root.monitoring
        width: framingLabel.implicitWidth + 2 * 12
        height: framingLabel.implicitHeight + 2 * 6
        radius: height / 2
        color: root.watch.minimapInView ? Theme.overlayChip : Brand.enemy

        Text {
            id: framingLabel
            objectName: "framingText"
            anchors.centerIn: parent
            text: root.watch.framingText
            color: Theme.primaryText
            font.pixelSize: Theme.captionSize
            font.weight: Font.DemiBold
        }
    }

    DimLayer {
        objectName: "dimLayer"
        anchors.fill: parent
        visible: root.dimmed
        status: root.statusText
        alertText: root.appModel.lastAlertText
        onLeave: root.leaveDim()
    }
}
