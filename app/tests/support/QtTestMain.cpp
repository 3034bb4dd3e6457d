#include <cstring>

#include <gtest/gtest.h>
#include <QGuiApplication>

// Every app test runs on the GUI thread of a real QGuiApplication, on the offscreen platform unless the
// caller chose another, so timers, network replies and queued signals behave as in the app.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TarvelinTests"));
    QCoreApplication::setApplicationName(QStringLiteral("TarvelinTests"));
    return RUN_ALL_TESTS();
}
