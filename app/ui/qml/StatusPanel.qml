import QtQuick
import Tarvelin
import QtQuick.Layouts

// The monitor's two status lines on a rounded translucent panel.
Rectangle {
    id: root

    property string status
    property string detail

    implicitWidth: lines.implicitWidth + 2 * 12
    implicitHeight: lines.implicitHeight + 2 * 8
    radius: 12
    color: Theme.overlayChip

    ColumnLayout {
        id: lines
        anchors.fill: parent
        anchors.margins: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 2

        Text {
            objectName: "statusText"
            Layout.fillWidth: true
            text: root.status
            color: Theme.primaryText
            font.pixelSize: Theme.subheadSize + 1
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
        }
        Text {
            objectName: "detailText"
            Layout.fillWidth: true
            text: root.detail
            color: Theme.secondaryText
            font.pixelSize: Theme.captionSize
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
        }
    }
}
