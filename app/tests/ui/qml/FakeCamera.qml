import QtQuick

// The camera controller's published state, with its commands counted.
QtObject {
    property real zoom: 1
    property real maxZoom: 1
    property string error: ""
    property bool running: false
    property string sourceKind: "camera"
    property bool hasCamera: true
    property int starts: 0
    property int stops: 0
    property int demoSwitches: 0

    function start() { running = true; starts++ }
    function stop() { running = false; stops++ }
    function useDemo() { sourceKind = "demo"; error = ""; demoSwitches++ }
}
