import QtQuick

// The champion store with a fixed list.
QtObject {
    property var champions: []
    property string status: ""
    property int loads: 0

    function load() { loads++ }
    function iconURL(id) { return "" }
}
