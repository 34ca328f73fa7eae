// The statistics screen and the event viewer over 1,000,000 events and
// 1,000,000 answers (LargeStoreFill: 1,000 cards, two years of history),
// under the software renderer:
//   cold_frame_ms   the median over five fresh processes, each opening the
//                   filled store, of the time from building the statistics
//                   screen to its first frame (nothing read or loaded before:
//                   no answer history, no QML types), with the fastest and
//                   slowest as cold_frame_min_ms and cold_frame_max_ms;
//   cold_model_ms   the median over five fresh processes of the first load
//                   of the screen's model alone, without QML (both weeks read
//                   in place, not on the thread the screen reads them on);
//   cold_filled_ms  the median over the same processes of the time from
//                   building the screen to the first frame that shows the
//                   most-missed cards, whose ratios need every answer and are
//                   read aside (cold_filled_min_ms, cold_filled_max_ms);
//   cold_frame_cpu_ms, cold_model_cpu_ms  the medians of the processor time
//                   those processes spent on it, all threads: what the work
//                   costs apart from waiting for a shared machine;
//   first_frame_ms  from building the statistics screen (its model gathers
//                   and computes both weeks) to its first frame, the first
//                   screen of the process (QML types loaded cold);
//   warm_frame_ms   the same when the screen is shown again, as the main
//                   window shows it each time the section is chosen;
//   model_load_ms   the median of five loads of the screen's model alone (both
//                   weeks gathered and computed in place), without QML;
//   events_frame_ms from building the event viewer's window to its first frame;
//   scroll_fps      frames drawn per second while the viewer's 200 rows
//                   scroll by 12 points a frame, down and back, redrawn as
//                   fast as they can be (60 is the display's rate);
//   worst_frame_ms  the longest of those frames.
// bench/stats/stats-figures.sh runs it on the private desktop of
// tools/desktop-tests.sh.
#include "../LargeStoreFill.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "services/AppServices.h"
#include "session/FakeSessionPresenter.h"
#include "store/MigrationPlan.h"
#include "start/FontFaces.h"
#include "ui/stats/StatsModel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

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

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

double msSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Processor time of the whole process, all threads: on a shared machine it
// shows the work apart from the waiting.
double cpuMs() {
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The store at `path` with every table, as a fresh process opens it.
std::unique_ptr<ModelContext> openStore(const QString& path) {
    auto database = openStoreDatabase(path);
    SchemaSql::createAll(*database, TessilorSchemaV4::models());
    return std::make_unique<ModelContext>(std::move(database), TessilorSchemaV4::models());
}

// Runs this benchmark again as `mode` over the store at `path`, once per
// measurement: the elapsed and processor times each fresh process printed.
struct Figures {
    QList<double> ms;
    QList<double> cpuMs;
    QList<double> filledMs;
};
Figures inFreshProcesses(const QString& mode, const QString& path, int runs) {
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {mode, path});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s process failed\n", qPrintable(mode));
            return {};
        }
        const QJsonObject printed = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
        figures.ms.append(printed[QStringLiteral("ms")].toDouble());
        figures.cpuMs.append(printed[QStringLiteral("cpu_ms")].toDouble());
        figures.filledMs.append(printed[QStringLiteral("filled_ms")].toDouble());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();

    // A fresh process over a filled store: `--cold-frame PATH` or `--cold-model
    // PATH`; `--fill PATH` only fills one.
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.size() == 3 ? arguments[1] : QString();
    TempStore store{TessilorSchemaV4::models()};
    const QString path = mode.isEmpty() ? store.path() : arguments[2];
    if (mode.isEmpty() || mode == QLatin1String("--fill")) {
        LargeStoreFill::fill(path, 1'000, 1'000'000, 1'000'000);
        if (!mode.isEmpty())
            return 0; // a store to profile the cold modes on
    }
    const QDateTime now = LargeStoreFill::historyStart.addMSecs(LargeStoreFill::historySpanMs);

    const Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{now};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    AppServices services(
        openStore(path),
        AppServices::Desktop{platform.clock, [&] { return calendar; }, platform.systemSignals,
                             platform.permission, platform.probes, platform.keyboard,
                             platform.presentation, platform.identity, platform.notifications,
                             platform.loginItem, platform.frontTab, overlay, presenter,
                             [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
    QQmlEngine engine;

    QElapsedTimer clock;
    auto open = [&](const char* file, const char* title, int width, int height) {
        clock.start();
        auto made = MainWindowController::makeWindow(
            engine, QmlModule::fileUrl(QString::fromLatin1(file)), QString::fromLatin1(title),
            WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable, width, height,
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(&services)}});
        made->show();
        return made;
    };
    if (mode == QLatin1String("--cold-model")) {
        StatsModel model(services);
        model.setReadWeeksAsideFrom(std::numeric_limits<qint64>::max());
        const double cpuStart = cpuMs();
        clock.start();
        model.load();
        std::printf("{\"ms\": %.1f, \"cpu_ms\": %.1f}\n", msSince(clock), cpuMs() - cpuStart);
        return 0;
    }
    const double cpuStart = cpuMs();
    auto stats = open("ui/stats/StatsScreen.qml", "Stats", 1008, 760);
    // The first frame swapped once the most-missed cards are in.
    auto* screenModel = stats->findChild<StatsModel*>();
    if (screenModel == nullptr) {
        std::fprintf(stderr, "no model in the statistics screen\n");
        return 1;
    }
    bool filled = !screenModel->mostMissedLoading();
    double filledMs = -1;
    QObject::connect(screenModel, &StatsModel::loaded, screenModel,
                     [&] { filled = !screenModel->mostMissedLoading(); });
    QObject::connect(stats.get(), &QQuickWindow::frameSwapped, screenModel, [&] {
        if (filled && filledMs < 0)
            filledMs = msSince(clock);
    });
    if (!waitForFrame(*stats, 20000)) {
        std::fprintf(stderr, "the statistics screen drew no frame\n");
        return 1;
    }
    const double firstFrameMs = msSince(clock);
    const double firstFrameCpuMs = cpuMs() - cpuStart;
    if (mode == QLatin1String("--cold-frame")) {
        QElapsedTimer waited;
        waited.start();
        while (filledMs < 0 && waited.elapsed() < 20000)
            waitForFrame(*stats, 1000);
        if (filledMs < 0) {
            std::fprintf(stderr, "no frame showed the most-missed cards\n");
            return 1;
        }
        std::printf("{\"ms\": %.1f, \"cpu_ms\": %.1f, \"filled_ms\": %.1f}\n", firstFrameMs,
                    firstFrameCpuMs, filledMs);
        return 0;
    }
    if (!mode.isEmpty()) {
        std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
        return 2;
    }
    stats.reset();
    stats = open("ui/stats/StatsScreen.qml", "Stats", 1008, 760);
    if (!waitForFrame(*stats, 20000)) {
        std::fprintf(stderr, "the statistics screen drew no frame\n");
        return 1;
    }
    const double warmFrameMs = msSince(clock);
    stats.reset();

    QList<double> loads;
    for (int i = 0; i < 5; ++i) {
        StatsModel model(services);
        model.setReadWeeksAsideFrom(std::numeric_limits<qint64>::max());
        clock.restart();
        model.load();
        loads.append(msSince(clock));
    }
    std::sort(loads.begin(), loads.end());
    const double modelLoadMs = loads[2];

    const Figures coldFrame = inFreshProcesses(QStringLiteral("--cold-frame"), path, 5);
    const Figures coldModel = inFreshProcesses(QStringLiteral("--cold-model"), path, 5);
    if (coldFrame.ms.isEmpty() || coldModel.ms.isEmpty())
        return 1;

    auto events = open("ui/stats/EventsView.qml", "Recent events", 560, 380);
    if (!waitForFrame(*events, 20000)) {
        std::fprintf(stderr, "the event viewer drew no frame\n");
        return 1;
    }
    const double eventsFrameMs = msSince(clock);
    QQuickItem* table = findNamed(events->contentItem(), QStringLiteral("eventsTable"));
    if (!table) {
        std::fprintf(stderr, "no table in the event viewer\n");
        return 1;
    }
    waitForFrame(*events, 1000);
    const qreal bottom = std::max<qreal>(0, table->property("contentHeight").toReal() - table->height());
    int frames = 0;
    double worst = 0;
    QElapsedTimer frame;
    clock.restart();
    for (int pass = 0; pass < 2; ++pass) {
        for (qreal y = 0; y <= bottom; y += 12) {
            frame.start();
            table->setProperty("contentY", pass == 0 ? y : bottom - y);
            if (!waitForFrame(*events, 1000))
                break;
            worst = std::max(worst, msSince(frame));
            ++frames;
        }
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"events\": 1000000, \"answers\": 1000000, "
                "\"cold_frame_ms\": %.1f, \"cold_frame_min_ms\": %.1f, \"cold_frame_max_ms\": %.1f, \"cold_frame_cpu_ms\": %.1f, "
                "\"cold_filled_ms\": %.1f, \"cold_filled_min_ms\": %.1f, \"cold_filled_max_ms\": %.1f, \"cold_model_ms\": %.1f, \"cold_model_cpu_ms\": %.1f, "
                "\"first_frame_ms\": %.1f, \"warm_frame_ms\": %.1f, \"model_load_ms\": %.1f, \"events_frame_ms\": %.1f, "
                "\"scroll_frames\": %d, \"scroll_fps\": %.1f, \"worst_frame_ms\": %.1f}\n",
                qPrintable(QGuiApplication::platformName()), median(coldFrame.ms),
                *std::min_element(coldFrame.ms.cbegin(), coldFrame.ms.cend()),
                *std::max_element(coldFrame.ms.cbegin(), coldFrame.ms.cend()), median(coldFrame.cpuMs),
                median(coldFrame.filledMs), *std::min_element(coldFrame.filledMs.cbegin(), coldFrame.filledMs.cend()),
                *std::max_element(coldFrame.filledMs.cbegin(), coldFrame.filledMs.cend()),
                median(coldModel.ms), median(coldModel.cpuMs), firstFrameMs, warmFrameMs, modelLoadMs, eventsFrameMs, frames,
                seconds > 0 ? frames / seconds : 0.0, worst);
    return 0;
}
