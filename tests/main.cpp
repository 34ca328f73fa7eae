#include "core/LocalFormat.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <optional>

// A QApplication exists for every test, so tests of windows and QML views
// run in the same binary as the rest: offscreen unless the caller chose a
// platform (xvfb-run with QT_QPA_PLATFORM=xcb for the X11 tests).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Dates in the user's locale read as en_US, unless the run asks for the
    // machine's (the german-dates run).
    std::optional<LocalFormat::Pin> english;
    if (qEnvironmentVariable("TESSILOR_TEST_LOCALE") != QLatin1String("machine"))
        english.emplace(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
