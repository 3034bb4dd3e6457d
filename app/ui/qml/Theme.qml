pragma Singleton
import QtQuick

// The look of the screens around the brand colours: a dark scheme with raised cards, in points.
QtObject {
    readonly property color background: Brand.board
    readonly property color card: "#151b24"
    readonly property color cardPressed: "#1f2733"
    readonly property color divider: "#252e3a"
    readonly property color field: "#1b222c"
    readonly property color primaryText: "#f3f5f8"
    readonly property color secondaryText: "#8d97a6"
    readonly property color tertiaryText: "#5f6a79"
    // Grey of informational banners before their 0.6 opacity.
    readonly property color grey: "#8e8e93"
    // Translucent panels over the camera picture.
    readonly property color overlayPanel: Qt.rgba(0.043, 0.059, 0.078, 0.78)
    readonly property color overlayChip: Qt.rgba(0.0, 0.0, 0.0, 0.55)

    readonly property real cardRadius: 16
    readonly property real rowHeight: 52
    readonly property real margin: 16

    readonly property int largeTitleSize: 32
    readonly property int titleSize: 20
    readonly property int headlineSize: 17
    readonly property int bodySize: 16
    readonly property int subheadSize: 14
    readonly property int footnoteSize: 13
    readonly property int captionSize: 12
}
