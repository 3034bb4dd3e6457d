#include <QtQml/qqmlextensionplugin.h>

// The screens' QML module is linked in statically; the app entry imports it itself.
Q_IMPORT_QML_PLUGIN(TarvelinPlugin)
