import QtQuick
import Tarvelin
import QtQuick.Controls.Material

// The app's one window: phone-shaped on desktops (and resizable), dark, tinted yellow, showing the setup
// screen with the app model and its settings and champion stores.
ApplicationWindow {
    id: window

    required property var appModel

    width: 400
    height: 820
    minimumWidth: 320
    minimumHeight: 560
    visible: true
    title: "Tarvelin"
    color: Theme.background

    Material.theme: Material.Dark
    Material.accent: Brand.yellow
    Material.primary: Brand.yellow
    Material.background: Theme.background
    Material.foreground: Theme.primaryText

    SetupView {
        id: setupView
        objectName: "setupView"
        anchors.fill: parent
        appModel: window.appModel
        settings: window.appModel.settings
        store: window.appModel.store
    }
}
