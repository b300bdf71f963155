import QtQml

// The numeric field popup's information section: its texts (localisation keys) and the extra
// content built under them (the zone table, for instance).
QtObject {
    property string titleInfoSection: ""
    property string headerInfoSection: ""
    property string subHeaderInfoSection: ""
    property Component subContentInfo: null
}
