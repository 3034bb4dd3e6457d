import QtQuick
import Tarvelin
import QtQuick.Controls.Material
import QtQuick.Layouts

// The first screen: the settings form (enemy jungler, the user's game, alerts, the camera button) in a
// navigation stack that pushes the champion picker, with the monitor screen presented over everything while
// the app model's watch controller has it open (`showMonitor`). Every control writes straight into the
// settings store.
Item {
    id: root

    required property var appModel
    required property var settings
    required property var store

    readonly property bool showMonitor: root.appModel.watch.monitorOpen
    // The monitor screen while it is shown.
    readonly property var monitor: monitorLoader.item

    Material.theme: Material.Dark
    Material.accent: Brand.yellow

    function openPicker() {
        nav.push(pickerPage)
    }

    // Each time the form comes on screen: wait for the champion list, then ask again for a chosen
    // champion's portrait that is still missing.
    function formAppeared() {
        catalogue.start()
    }

    onShowMonitorChanged: {
        if (!showMonitor && nav.depth === 1) {
            formAppeared()
        }
    }

    CatalogueLoader {
        id: catalogue
        store: root.store
        onLoaded: root.appModel.retryChampionIconIfNeeded()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StackView {
        id: nav
        objectName: "navigation"
        anchors.fill: parent
        initialItem: formPage
    }

    Component {
        id: formPage

        Flickable {
            id: form
            objectName: "setupForm"
            contentHeight: formColumn.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            StackView.onActivated: root.formAppeared()

            ScrollIndicator.vertical: ScrollIndicator {}

            ColumnLayout {
                id: formColumn
                width: form.width
                spacing: 22

                Text {
                    Layout.topMargin: 28
                    Layout.leftMargin: Theme.margin + 4
                    text: "Tarvelin"
                    color: Theme.primaryText
                    font.pixelSize: Theme.largeTitleSize
                    font.weight: Font.Bold
                }

                FormSection {
                    Layout.fillWidth: true
                    header: "Jungla enemigo"

                    Item {
                        id: championRow
                        objectName: "championRow"
                        Layout.fillWidth: true
                        implicitHeight: 72

                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.cardRadius
                            color: Theme.cardPressed
                            visible: championArea.pressed
                        }

                        MouseArea {
                            id: championArea
                            anchors.fill: parent
                            onClicked: root.openPicker()
                        }

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: Theme.margin
                            anchors.rightMargin: Theme.margin
                            spacing: 12

                            ChampionIcon {
                                objectName: "championIcon"
                                image: root.appModel.championImage
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                Text {
                                    objectName: "championName"
                                    Layout.fillWidth: true
                                    text: root.settings.championName !== "" ? root.settings.championName
                                                                            : "Elegir campeón"
                                    color: Theme.primaryText
                                    font.pixelSize: Theme.headlineSize
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                }

                                Text {
                                    objectName: "championSubtitle"
                                    Layout.fillWidth: true
                                    text: root.settings.championName !== "" ? "Jungla enemigo"
                                                                            : "Lo ves en la pantalla de carga"
                                    color: Theme.secondaryText
                                    font.pixelSize: Theme.footnoteSize
                                    elide: Text.ElideRight
                                }
                            }

                            SymbolIcon {
                                name: "chevron.right"
                                color: Theme.tertiaryText
                                implicitWidth: 14
                                implicitHeight: 14
                            }
                        }
                    }

                    Text {
                        objectName: "championError"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.margin
                        Layout.rightMargin: Theme.margin
                        Layout.bottomMargin: 12
                        visible: root.appModel.championError !== ""
                        text: root.appModel.championError
                        color: Brand.enemy
                        font.pixelSize: Theme.footnoteSize
                        wrapMode: Text.WordWrap
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: "Tu partida"

                    PickerRow {
                        objectName: "rolePicker"
                        title: "Rol"
                        options: root.settings.roles
                        currentValue: root.settings.role
                        onPicked: value => root.settings.role = value
                    }
                    FormDivider {}
                    PickerRow {
                        objectName: "sidePicker"
                        title: "Lado"
                        options: root.settings.sides
                        currentValue: root.settings.side
                        onPicked: value => root.settings.side = value
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: "Alertas"
                    footer: "Las alertas suenan aunque el iPhone esté en silencio. Sube el volumen antes de la partida."

                    ToggleRow {
                        objectName: "voiceToggle"
                        text: "Voz"
                        checked: root.settings.voice
                        onToggled: on => root.settings.voice = on
                    }
                    FormDivider {}
                    ToggleRow {
                        objectName: "soundsToggle"
                        text: "Sonidos"
                        checked: root.settings.sounds
                        onToggled: on => root.settings.sounds = on
                    }
                    FormDivider {}
                    ToggleRow {
                        objectName: "vibrateToggle"
                        text: "Vibración"
                        checked: root.settings.vibrate
                        onToggled: on => root.settings.vibrate = on
                    }
                    FormDivider {}
                    ToggleRow {
                        objectName: "zoneChangesToggle"
                        text: "Anunciar cada cambio de zona"
                        checked: root.settings.announceZoneChanges
                        onToggled: on => root.settings.announceZoneChanges = on
                    }
                    FormDivider {}
                    ToggleRow {
                        objectName: "missingToggle"
                        text: "Avisar si desaparece"
                        checked: root.settings.announceMissing
                        onToggled: on => root.settings.announceMissing = on
                    }
                    FormDivider {}
                    PickerRow {
                        objectName: "sensitivityPicker"
                        title: "Sensibilidad"
                        options: root.settings.sensitivities
                        currentValue: root.settings.sensitivity
                        onPicked: value => root.settings.sensitivity = value
                    }
                    FormDivider {}
                    Item {
                        objectName: "testAlertButton"
                        Layout.fillWidth: true
                        implicitHeight: Theme.rowHeight

                        function click() {
                            root.appModel.testAlert()
                        }

                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.cardRadius
                            color: Theme.cardPressed
                            visible: testArea.pressed
                        }

                        MouseArea {
                            id: testArea
                            anchors.fill: parent
                            onClicked: parent.click()
                        }

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: Theme.margin
                            anchors.rightMargin: Theme.margin
                            spacing: 10

                            Text {
                                Layout.fillWidth: true
                                text: "Probar alerta"
                                color: Brand.yellow
                                font.pixelSize: Theme.bodySize
                            }

                            SymbolIcon {
                                name: "speaker.wave.2.fill"
                                color: Brand.yellow
                                implicitWidth: 20
                                implicitHeight: 20
                            }
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    header: "Cámara"
                    footer: "Mejorar imagen quita a la imagen el velo y el desenfoque que añade la cámara antes de analizar el minimapa; desactívalo solo si la imagen llega limpia, sin pasar por una cámara. Seguir el minimapa mueve el encuadre con la cámara si esta se desplaza y te avisa cuando deja de ver el minimapa."

                    ToggleRow {
                        objectName: "enhanceToggle"
                        text: "Mejorar imagen de cámara"
                        checked: root.settings.enhanceImage
                        onToggled: on => root.settings.enhanceImage = on
                    }

                    FormDivider {}

                    ToggleRow {
                        objectName: "followToggle"
                        text: "Seguir el minimapa"
                        checked: root.settings.followMinimap
                        onToggled: on => root.settings.followMinimap = on
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    plain: true
                    footer: "Pon el iPhone en un soporte frente al monitor, apuntando al minimapa. Usa el zoom para que el minimapa ocupe buena parte de la imagen y arrastra los 4 puntos amarillos a sus esquinas. Cuando el encuadre está bien, los enemigos aparecen marcados en rojo y el jungla en verde. Entonces toca Vigilar."

                    PanelButton {
                        objectName: "openCameraButton"
                        Layout.fillWidth: true
                        implicitHeight: 56
                        text: "Abrir cámara"
                        symbol: "camera.viewfinder"
                        prominent: true
                        onClicked: root.appModel.watch.enterMonitor()
                    }
                }
            }
        }
    }

    Component {
        id: pickerPage

        ChampionPickerView {
            appModel: root.appModel
            store: root.store
            onDone: nav.pop()
        }
    }

    // The sample alert's banner on the form (the monitor screen shows its own).
    AlertBanner {
        objectName: "setupBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12
        width: Math.min(implicitWidth, parent.width - 2 * Theme.margin)
        visible: root.appModel.hasAlert && !root.showMonitor
        level: root.appModel.lastAlertLevel
        text: root.appModel.lastAlertText
    }

    Loader {
        id: monitorLoader
        objectName: "monitorLoader"
        anchors.fill: parent
        active: root.showMonitor

        sourceComponent: MonitorView {
            appModel: root.appModel
            settings: root.settings
            camera: root.appModel.camera
        }
    }
}
