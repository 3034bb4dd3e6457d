import QtQuick

// The frame processor's commands as the screens send them.
QtObject {
    property bool monitoring: false
    property var monitoringCalls: []
    property var loupe: undefined
    property int loupeClears: 0

    function setMonitoring(on) { monitoring = on; monitoringCalls = monitoringCalls.concat([on]) }
    function setLoupe(p) { loupe = p }
    function clearLoupe() { loupe = undefined; loupeClears++ }
}
