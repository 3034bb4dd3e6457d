import QtQuick
import Tarvelin
import QtQuick.Layouts

// A hairline between two rows of a card, inset from the leading edge.
Rectangle {
    property real inset: Theme.margin

    Layout.fillWidth: true
    Layout.leftMargin: inset
    implicitHeight: 1
    color: Theme.divider
}
