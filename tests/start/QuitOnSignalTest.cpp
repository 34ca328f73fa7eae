#include "start/QuitOnSignal.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each signal ends a running event loop the way quitting does (exit code 0);
// without the handler the signal would kill the test binary.
TEST(QuitOnSignal, TermAndIntEndTheEventLoopCleanly) {
    struct sigaction previousTerm {};
    struct sigaction previousInt {};
    ::sigaction(SIGTERM, nullptr, &previousTerm);
    ::sigaction(SIGINT, nullptr, &previousInt);
    QuitOnSignal::install();

    for (const int quitSignal : {SIGTERM, SIGINT}) {
        QTimer raiser;
        raiser.setSingleShot(true);
        QObject::connect(&raiser, &QTimer::timeout, [quitSignal] { ::raise(quitSignal); });
        raiser.start(0);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(5000);

        EXPECT_EQ(QCoreApplication::exec(), 0) << "signal " << quitSignal;
    }

    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
}

} // namespace
