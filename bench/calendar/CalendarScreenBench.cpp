// Figures of the calendar screen on a window under the software renderer,
// over 200 weekly sessions with 200 overrides (CalendarBenchSchedule.h):
//   screen_settled_ms  from making the calendar screen (it loads the schedule)
//                   and showing it to its last frame before it goes quiet.
//                   Target: well under 300 ms.
//   grid_builds     how many times the model worked a grid out while the
//                   screen settled (once per change of what it shows).
//   week_step_ms, month_step_ms, mode_switch_ms  from the call that shows the
//                   next or previous week, the next or previous month, or the
//                   other grid, to the first frame that shows it (mean of 10;
//                   _max: the slowest; _cpu: the processor time). Target:
//                   under 50 ms.
//   editor_open_ms  from the click's call that opens the session editor on an
//                   occurrence to the first frame that shows the sheet
//                   (first: the sheet's first use in the process; again: the
//                   mean of 10 later openings). Target: under 100 ms.
//   editor_model_ms the editor's model alone for that occurrence: made, its
//                   start-window text (which resolves 120 days of the whole
//                   schedule) and its block rows read once.
//   rss_week_kb, rss_both_kb  the process's resident memory with the week
//                   grid shown, and again back on the week after the month
//                   grid was shown (the screen keeps a grid once made).
//   drag_fps        frames drawn a second while a block row is dragged, one
//                   pointer move a frame, each move crossing into another row
//                   (so every frame shows a reorder); drag_frame_ms_max the
//                   slowest of those frames. Target: 60 frames a second.
// Run: bench/calendar/calendar-figures.sh (offscreen and under Xvfb).
#include "CalendarBenchSchedule.h"
#include "ui/calendar/CalendarModel.h"
#include "ui/calendar/SessionEditorModel.h"
#include "start/FontFaces.h"
#include "ui/ViewPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <time.h>
#include <unistd.h>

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

QList<QQuickItem*> items(QQuickWindow& window, const char* name) {
    return ViewPicture::shownItemsNamed(window.contentItem(), QString::fromLatin1(name));
}

void mouse(QQuickWindow& window, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &event);
}

// Resident memory in kB, from /proc/self/statm.
long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

QPointF grip(QQuickItem* row) {
    return row->mapToScene(QPointF(60, row->height() / 2));
}

// The processor time the process has used, in ms: on a shared machine it
// shows the work done when the wall time mostly shows the wait for a core.
double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The mean and the slowest of `times` calls, each from the call to the
// first frame after it, and the mean processor time they took.
struct Timing {
    double mean = 0;
    double max = 0;
    double cpu = 0;
};
Timing timeFrames(QQuickWindow& window, int times, const std::function<void(int)>& act) {
    Timing timing;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = cpuMs();
        act(i);
        window.contentItem()->update();
        waitForFrame(window, 5000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        timing.mean += ms / times;
        timing.max = std::max(timing.max, ms);
        timing.cpu += (cpuMs() - cpuBefore) / times;
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();

    ServicesFixture fixture;
    fillCalendarBench(fixture);

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1280, 860);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tessilor\n"
                      "ModalStage { id: stage; property QtObject services; anchors.fill: parent\n"
                      "  CalendarScreen { anchors.fill: parent; services: stage.services } }",
                      QUrl());
    // From making the screen, as the main window does when it shows the section.
    QElapsedTimer shown;
    shown.start();
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue<QObject*>(fixture.services.get())}})));
    if (!root) {
        std::fprintf(stderr, "the calendar did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    window.show();
    if (!waitForFrame(window, 10000)) {
        std::fprintf(stderr, "the window drew no frame\n");
        return 1;
    }
    // The page settles over more than one frame; the editor is timed after.
    while (waitForFrame(window, 300)) {
    }
    const double screenMs = double(shown.nsecsElapsed()) / 1e6 - 300;
    auto* calendar = root->findChild<CalendarModel*>();
    const int gridBuilds = calendar->gridBuilds();

    const long rssWeek = residentKb();
    // Next and previous in turn, so every step shows another week or month.
    const Timing weekStep = timeFrames(window, 10, [&](int i) { calendar->step(i % 2 ? -1 : 1); });
    const Timing modeSwitch = timeFrames(window, 10, [&](int i) { calendar->setMode(i % 2 ? 0 : 1); });
    calendar->setMode(1);
    waitForFrame(window, 1000);
    const Timing monthStep = timeFrames(window, 10, [&](int i) { calendar->step(i % 2 ? -1 : 1); });
    calendar->setMode(0);
    while (waitForFrame(window, 300)) {
    }
    const long rssBoth = residentKb();
    const QString key = calendar->weekColumns()[2].toMap()["blocks"].toList().front().toMap()["key"].toString();

    // With TESSILOR_SCREENSHOTS=<folder>: the week and the open editor as PNGs.
    const auto shoot = [&](const char* name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window.grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    };
    shoot("calendar-bench-week");
    calendar->setMode(1);
    waitForFrame(window, 1000);
    shoot("calendar-bench-month");
    calendar->setMode(0);
    waitForFrame(window, 1000);

    double modelMs = 0;
    {
        QElapsedTimer clock;
        clock.start();
        SessionEditorModel model(calendar->draft(), calendar->draft().resolve(DateRange{
                                     calendar->weekStart(), calendar->weekStart().addDays(7)})[0],
                                 calendar->calendar());
        model.windowText();
        model.blockRows();
        modelMs = double(clock.nsecsElapsed()) / 1e6;
    }

    const auto openEditor = [&]() {
        QElapsedTimer clock;
        clock.start();
        calendar->openOccurrence(key);
        window.contentItem()->update();
        waitForFrame(window, 5000);
        return double(clock.nsecsElapsed()) / 1e6;
    };
    const double firstMs = openEditor();
    shoot("calendar-bench-editor");
    if (items(window, "save").isEmpty()) {
        std::fprintf(stderr, "the sheet is not on screen\n");
        return 1;
    }
    double againMs = 0;
    const int openings = 10;
    for (int i = 0; i < openings; ++i) {
        calendar->closeModal();
        waitForFrame(window, 1000);
        againMs += openEditor();
    }
    againMs /= openings;

    // A drag over the sheet's four block rows, down and back up.
    QList<QQuickItem*> rows = items(window, "blockRow");
    if (rows.size() < 4) {
        std::fprintf(stderr, "the sheet shows %lld block rows\n", static_cast<long long>(rows.size()));
        return 1;
    }
    mouse(window, QEvent::MouseButtonPress, grip(rows[0]), Qt::LeftButton);
    mouse(window, QEvent::MouseMove, grip(rows[0]) + QPointF(0, 6), Qt::LeftButton);
    waitForFrame(window, 1000);
    const int moves = 120;
    int row = 0;
    int direction = 1;
    double slowestMs = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < moves; ++i) {
        if (row + direction < 0 || row + direction > 3)
            direction = -direction;
        row += direction;
        QElapsedTimer frame;
        frame.start();
        mouse(window, QEvent::MouseMove, grip(rows[row]), Qt::LeftButton);
        window.contentItem()->update();
        waitForFrame(window, 1000);
        slowestMs = std::max(slowestMs, double(frame.nsecsElapsed()) / 1e6);
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    mouse(window, QEvent::MouseButtonRelease, grip(rows[row]), Qt::NoButton);
    const bool reordered = calendar->editor() && !calendar->editor()->dragging().has_value();

    std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"sessions\": 200, \"overrides\": 200, "
                "\"screen_settled_ms\": %.0f, \"grid_builds\": %d, \"week_step_ms\": %.1f, "
                "\"week_step_ms_max\": %.1f, \"week_step_ms_cpu\": %.1f, \"month_step_ms\": %.1f, "
                "\"month_step_ms_max\": %.1f, \"month_step_ms_cpu\": %.1f, "
                "\"mode_switch_ms\": %.1f, \"mode_switch_ms_max\": %.1f, \"mode_switch_ms_cpu\": %.1f, "
                "\"editor_open_ms_first\": %.1f, \"editor_open_ms_again\": %.1f, \"editor_model_ms\": %.1f, "
                "\"rss_week_kb\": %ld, \"rss_both_kb\": %ld, "
                "\"drag_fps\": %.1f, \"drag_frame_ms_max\": %.1f, \"drag_ended\": %s}\n",
                qPrintable(QGuiApplication::platformName()), screenMs, gridBuilds, weekStep.mean, weekStep.max,
                weekStep.cpu, monthStep.mean, monthStep.max, monthStep.cpu, modeSwitch.mean, modeSwitch.max,
                modeSwitch.cpu, firstMs, againMs, modelMs, rssWeek, rssBoth, moves / seconds,
                slowestMs, reordered ? "true" : "false");
    return 0;
}
