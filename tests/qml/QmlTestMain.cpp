#include "support/CalendarFixture.h"

#include "core/LocalFormat.h"

#include <QApplication>
#include <QQmlEngine>
#include <QtQuickTest>

// Gives the tests their C++ stand-ins, in the module TessilorTest.
class QmlTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine*) {
        qmlRegisterType<CalendarFixture>("TessilorTest", 1, 0, "CalendarFixture");
    }
};

// Runs the tst_*.qml files under tests/qml, or the one named with -input.
// Offscreen unless the caller chose a platform; a QApplication as in Tessilor
// itself, so QML that falls back on widgets behaves the same.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Dates in the user's locale read as en_US; a test pins another through
    // PickerCalendar.localeName.
    const LocalFormat::Pin english(QLocale(QLocale::English, QLocale::UnitedStates));
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tessilor_qml_tests", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "QmlTestMain.moc"
