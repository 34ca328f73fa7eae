#include "FailureRecap.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

// The desktop tests talk to a real X server with a window manager:
// tools/desktop-tests.sh gives them a private Xvfb display with openbox, or
// the window manager WINDOW_MANAGER names.
// Qt runs on X11 here, never offscreen.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto* recap = new FailureRecap; // the listeners own it
    ::testing::UnitTest::GetInstance()->listeners().Append(recap);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("tessilor_desktop_tests needs an X display: run it through "
                   "tools/desktop-tests.sh\n",
                   stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    recap->print();
    return result;
}
