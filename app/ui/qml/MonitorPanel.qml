import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// The monitor's bottom panel: what stopped the camera (with a way to the demo scene when there is no camera),
// the zoom slider while framing, and the two large buttons. It reports the user's choices; the screen acts.
Rectangle {
    id: root

    required property var camera
    property bool monitoring: false
    // Watching can be started (the camera is on); otherwise "Listo · Vigilar" is greyed out.
    property bool canWatch: true
    // The Spanish text of what stopped the camera; empty when all is well.
    property string error: ""
    // The app model's minimap framing: "Encuadrar" asks it to find the minimap (busy meanwhile); its message
    // says when nothing was found.
    required property var framing

    signal resetQuad()
    signal dimScreen()
    signal toggleMonitoring()

    implicitHeight: rows.implicitHeight + 2 * Theme.margin
    color: Theme.overlayPanel
    radius: 22

    // Square off the bottom corners: the panel reaches the screen's edge.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.radius
        color: parent.color
    }

    // Swallow touches so that nothing behind the panel (a handle) reacts to them.
    MouseArea {
        anchors.fill: parent
    }

    ColumnLayout {
        id: rows
        anchors.fill: parent
        anchors.margins: Theme.margin
        spacing: 12

        RowLayout {
            objectName: "errorRow"
            Layout.fillWidth: true
            visible: root.error !== ""
            spacing: 10

            Text {
                objectName: "errorText"
                Layout.fillWidth: true
                text: root.error
                color: Brand.enemy
                font.pixelSize: Theme.footnoteSize
                wrapMode: Text.WordWrap
            }

            PanelButton {
                objectName: "demoButton"
                visible: !root.camera.hasCamera
                compact: true
                text: "Usar la demostración"
                onClicked: root.camera.useDemo()
            }
        }

        RowLayout {
            objectName: "framingRow"
            Layout.fillWidth: true
            visible: !root.monitoring
            spacing: 10

            Text {
                objectName: "framingMessage"
                Layout.fillWidth: true
                text: root.framing.busy ? "Buscando el minimapa…" : root.framing.message
                color: root.framing.busy ? Theme.secondaryText : Brand.enemy
                font.pixelSize: Theme.footnoteSize
                wrapMode: Text.WordWrap
            }

            PanelButton {
                objectName: "frameButton"
                compact: true
                enabled: !root.framing.busy && root.canWatch
                text: "Encuadrar"
                symbol: "camera.viewfinder"
                onClicked: root.framing.frame()
            }
        }

        RowLayout {
            objectName: "zoomRow"
            Layout.fillWidth: true
            visible: !root.monitoring && root.camera.maxZoom > 1
            spacing: 10

            SymbolIcon {
                implicitWidth: 20
                implicitHeight: 20
                name: "minus.magnifyingglass"
                color: Theme.secondaryText
            }

            Slider {
                objectName: "zoomSlider"
                Layout.fillWidth: true
                from: 1
                to: Math.max(1, root.camera.maxZoom)
                value: root.camera.zoom
                onMoved: root.camera.zoom = value
            }

            Text {
                objectName: "zoomText"
                Layout.preferredWidth: 40
                text: ScreenFormats.zoom(root.camera.zoom)
                color: Theme.primaryText
                font.pixelSize: Theme.subheadSize
                font.family: "DejaVu Sans Mono"
                horizontalAlignment: Text.AlignRight
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PanelButton {
                objectName: "leftButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: root.monitoring ? "Pantalla tenue" : "Reiniciar"
                symbol: root.monitoring ? "moon.fill" : "arrow.counterclockwise"
                onClicked: root.monitoring ? root.dimScreen() : root.resetQuad()
            }

            PanelButton {
                objectName: "rightButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                prominent: true
                enabled: root.monitoring || root.canWatch
                text: root.monitoring ? "Detener" : "Listo · Vigilar"
                symbol: root.monitoring ? "stop.fill" : "eye.fill"
                onClicked: root.toggleMonitoring()
            }
        }
    }
}
