// Figures of the conflict resolver on screen under the software renderer,
// over a 300-session schedule with 40 conflicts (ResolverSchedule.h):
//   open_ms        from making the resolver's model to the first frame that
//                  shows it, in a window whose QML engine is already running
//                  (first: the view's first use in the process; again: a
//                  second opening). Target: under 200 ms.
//   edit_frame_ms  a block's minutes taken and the next frame drawn, the
//                  mean of 20 edits. Target: under 16 ms.
// With --cold the process opens the resolver once and stops:
//   cold_open_ms     the first opening, as open_ms_first, in a fresh process;
//   cold_process_ms  from the start of main (the application, the fonts, the
//                    engine and the window made first) to that frame; its CPU
//                    time counts from exec, the loader's work before main too.
// Each figure also comes as CPU time of the main thread (_cpu_ms), which a
// loaded machine stretches less than the wall clock.
// Run: bench/resolver/resolver-figures.sh (offscreen and under Xvfb).
#include "ResolverSchedule.h"
#include "start/FontFaces.h"
#include "ui/resolver/ResolverModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

bool waitForFrame(QQuickWindow& window, int timeoutMs) {
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Shown {
    std::unique_ptr<ResolverModel> model;
    std::unique_ptr<QQuickItem> view;
};

// Makes the model and the view and waits for the frame that shows them.
Shown open(QQmlEngine& engine, QQuickWindow& window, const ResolverSchedule& schedule,
           double& ms, double* cpuMs = nullptr) {
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    Shown shown;
    shown.model = std::make_unique<ResolverModel>(schedule.draft, schedule.imported, true,
                                                  schedule.now, schedule.calendar);
    QQmlComponent component(&engine);
    component.setData("import Tessilor\nConflictResolverView { width: 1036 }", QUrl());
    shown.view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(shown.model.get())}})));
    if (!shown.view)
        return shown;
    shown.view->setParentItem(window.contentItem());
    window.contentItem()->update();
    waitForFrame(window, 5000);
    ms = double(clock.nsecsElapsed()) / 1e6;
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpuStart;
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    const bool cold = argc > 1 && std::strcmp(argv[1], "--cold") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();

    const ResolverSchedule schedule;
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1100, 760);
    window.show();
    if (!waitForFrame(window, 10000)) {
        std::fprintf(stderr, "the window drew no frame\n");
        return 1;
    }

    if (cold) {
        double openMs = 0;
        double openCpuMs = 0;
        const Shown shown = open(engine, window, schedule, openMs, &openCpuMs);
        if (!shown.view) {
            std::fprintf(stderr, "the resolver view did not load\n");
            return 1;
        }
        std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"cold_open_ms\": %.1f, "
                    "\"cold_open_cpu_ms\": %.1f, \"cold_process_ms\": %.1f, "
                    "\"cold_process_cpu_ms\": %.1f}\n",
                    qPrintable(QGuiApplication::platformName()), openMs, openCpuMs,
                    double(sinceMain.nsecsElapsed()) / 1e6, threadCpuMs());
        return 0;
    }

    double firstMs = 0;
    double againMs = 0;
    {
        Shown first = open(engine, window, schedule, firstMs);
        if (!first.view) {
            std::fprintf(stderr, "the resolver view did not load\n");
            return 1;
        }
    }
    waitForFrame(window, 1000);
    Shown shown = open(engine, window, schedule, againMs);

    QElapsedTimer clock;
    clock.start();
    const int edits = 20;
    for (int i = 0; i < edits; ++i) {
        shown.model->setBlockMinutesOf(0, 0, QString::number(20 + 5 * (i % 2)));
        waitForFrame(window, 1000);
    }
    const double editMs = double(clock.nsecsElapsed()) / 1e6 / edits;
    std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"conflicts\": %lld, "
                "\"open_ms_first\": %.1f, \"open_ms_again\": %.1f, \"edit_frame_ms\": %.1f}\n",
                qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(shown.model->conflicts().size()), firstMs, againMs, editMs);
    return 0;
}
