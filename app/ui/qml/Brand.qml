pragma Singleton
import QtQuick

// The app's named colours (opaque sRGB).
QtObject {
    // App tint, quad outline and handles, loupe, warning banner, dim-mode alert text.
    readonly property color yellow: Qt.rgba(1.0, 0.878, 0.29, 1.0)
    // Enemy circles, danger banner, error texts, portrait rim.
    readonly property color enemy: Qt.rgba(1.0, 0.231, 0.231, 1.0)
    // The jungler's circle.
    readonly property color radar: Qt.rgba(0.133, 0.894, 0.824, 1.0)
    // Text on yellow buttons and banners.
    readonly property color board: Qt.rgba(0.043, 0.059, 0.078, 1.0)
}
