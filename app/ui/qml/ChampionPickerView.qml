import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// The searchable champion list pushed from the form: a search field, the store's status when it has one,
// and one row per champion whose name holds the query. Choosing a row stores the champion and goes back.
Item {
    id: root

    required property var appModel
    required property var store

    property string query: ""
    readonly property var filtered: ChampionFilter.filter(root.store.champions, root.query)

    // Asks to leave the list (the form pops it).
    signal done()

    function choose(id, name) {
        root.appModel.choose(id, name)
        root.done()
    }

    CatalogueLoader {
        id: catalogue
        store: root.store
    }
    Component.onCompleted: catalogue.start()

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Navigation bar: back to the form, the list's title in the middle.
        Item {
            Layout.fillWidth: true
            implicitHeight: 52

            MouseArea {
                id: back
                objectName: "backButton"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: backRow.implicitWidth + 2 * 10
                onClicked: root.done()
                Accessible.name: "Tarvelin"

                Row {
                    id: backRow
                    anchors.centerIn: parent
                    spacing: 2
                    opacity: back.pressed ? 0.5 : 1.0

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: "chevron.left"
                        color: Brand.yellow
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Tarvelin"
                        color: Brand.yellow
                        font.pixelSize: Theme.bodySize
                    }
                }
            }

            Text {
                anchors.centerIn: parent
                text: "Jungla enemigo"
                color: Theme.primaryText
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
            }
        }

        // Search field.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.margin
            Layout.rightMargin: Theme.margin
            Layout.topMargin: 4
            Layout.bottomMargin: 10
            implicitHeight: 40
            radius: 12
            color: Theme.field

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 6
                spacing: 6

                SymbolIcon {
                    implicitWidth: 18
                    implicitHeight: 18
                    name: "magnifyingglass"
                    color: Theme.secondaryText
                }

                TextField {
                    id: search
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: "Buscar campeón"
                    placeholderTextColor: Theme.secondaryText
                    color: Theme.primaryText
                    font.pixelSize: Theme.bodySize
                    background: null
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    inputMethodHints: Qt.ImhNoPredictiveText
                    text: root.query
                    onTextEdited: root.query = text
                }

                MouseArea {
                    objectName: "clearSearch"
                    implicitWidth: 28
                    implicitHeight: 28
                    visible: root.query !== ""
                    onClicked: root.query = ""

                    Rectangle {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        radius: 9
                        color: Theme.tertiaryText

                        SymbolIcon {
                            anchors.centerIn: parent
                            width: 10
                            height: 10
                            name: "xmark"
                            color: Theme.field
                        }
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "championList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.filtered
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            header: Item {
                width: list.width
                height: statusText.visible ? statusText.implicitHeight : 0

                Text {
                    id: statusText
                    objectName: "storeStatus"
                    width: parent.width
                    visible: root.store.status !== ""
                    leftPadding: Theme.margin + 4
                    rightPadding: Theme.margin + 4
                    topPadding: 4
                    bottomPadding: 12
                    text: root.store.status
                    color: Theme.secondaryText
                    font.pixelSize: Theme.footnoteSize
                    wrapMode: Text.WordWrap
                }
            }

            delegate: Item {
                id: row

                required property var modelData
                required property int index

                width: list.width
                height: 56

                Rectangle {
                    anchors.fill: parent
                    color: Theme.cardPressed
                    visible: rowArea.pressed
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    onClicked: root.choose(row.modelData.id, row.modelData.name)
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.margin + 4
                    anchors.rightMargin: Theme.margin
                    spacing: 12

                    RoundPortrait {
                        objectName: "portrait"
                        implicitWidth: 36
                        implicitHeight: 36
                        source: root.store.iconURL(row.modelData.id)
                    }

                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        color: Theme.primaryText
                        font.pixelSize: Theme.bodySize
                        elide: Text.ElideRight
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: Theme.margin + 4 + 36 + 12
                    height: 1
                    color: Theme.divider
                    visible: row.index < list.count - 1
                }
            }
        }
    }
}
