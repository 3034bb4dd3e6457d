import QtQuick
import Tarvelin

// The app model as the screens see it: published state the test sets, commands it records. The status
// lines are stand-ins; the real wording is tested where it is made.
QtObject {
    id: model

    property QtObject settings: FakeSettings {}
    property QtObject store: FakeStore {}
    property QtObject camera: FakeCamera {}
    property QtObject processor: FakeProcessor {}
    property QtObject player: QtObject {
        property int silences: 0
        function silence() { silences++ }
    }
    // "Encuadrar": searches are counted; the test sets what they come to.
    property QtObject framing: QtObject {
        property bool busy: false
        property string message: ""
        property int searches: 0
        property var corners: []
        function frame() { searches++; busy = true }
    }
    // The real watch controller, driving the stand-ins above (ScreenHarness::makeFakeModel makes it).
    property QtObject watch: null
    // What the watch last asked of the screen's idle timer.
    property bool screenAwake: false

    property url championImage: ""
    property string championError: ""
    property var result: ({icons: [], junglerVisible: false, elapsedMs: 0})
    property bool hasAlert: false
    property int lastAlertLevel: AlertLevel.UNKNOWN
    property string lastAlertText: ""
    property url loupe: ""
    property var previewFrame
    property size frameSize: Qt.size(1920, 1080)

    property int retries: 0
    property int testAlerts: 0

    function choose(id, name) { settings.championId = id; settings.championName = name }
    function retryChampionIconIfNeeded() { retries++ }
    function testAlert() { testAlerts++; showAlert(AlertLevel.DANGER, settings.testAlertText) }
    function showAlert(level, text) { lastAlertLevel = level; lastAlertText = text; hasAlert = true }
    function clearAlert() { lastAlertLevel = AlertLevel.UNKNOWN; lastAlertText = ""; hasAlert = false }
    function statusText(monitoring) {
        return "status:" + (settings.championId === "" ? "none" : settings.championId) + ":" + monitoring
    }
    function detailText() { return "detail:" + result.icons.length }
}
