// The decks screen on a deck of 100,000 cards (300,000 answers, a quarter of
// them misses), under the software renderer:
//   first_frame_ms  from building the screen (its model reads the decks and
//                   orders every card by its miss ratio) to its first frame,
//                   the first screen of the process (QML types loaded cold);
//   cold_made_ms    of it, until the screen's items and model are made (the
//                   rest is showing the window and drawing the first frame);
//   warm_frame_ms   the same when the screen is shown again;
//   model_cold_ms   the screen's model alone with no miss ratio known yet, as
//                   on the first opening (the store's pages already read);
//   rows_cold_ms    of it, the card table's rows (cards, answer history, order);
//   rows_warm_ms    the rows again with the ratios known;
//   scroll_fps      frames drawn per second while the whole card table (all
//                   rows shown) scrolls by 48 points a frame, down and back;
//   open_pss_mb     the process's proportional set size with the screen open
//                   (first frame drawn), less what it was before;
//   open_heap_mb    the same for the heap in use (malloc's own count);
//   added_mb        the resident memory after scrolling, less before.
// bench/decks/decks-figures.sh runs it on the private desktop of
// tools/desktop-tests.sh.
#include "../LargeStoreFill.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "model/Deck.h"
#include "model/MissRatioCache.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "services/AppServices.h"
#include "session/FakeSessionPresenter.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"
#include "ui/decks/CardRows.h"
#include "ui/decks/DecksModel.h"
#include "start/FontFaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimeZone>
#include <QTimer>

#include <cstdio>
#include <malloc.h>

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

// A "Name:   1234 kB" line of a /proc file, in MB.
double procMb(const char* file, const QByteArray& name) {
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

double residentMb() {
    return procMb("/proc/self/status", "VmRSS:");
}

double pssMb() {
    return procMb("/proc/self/smaps_rollup", "Pss:");
}

double heapMb() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double msSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();

    constexpr int cards = 100'000;
    TempStore store{TessilorSchemaV4::models()};
    LargeStoreFill::fill(store.path(), cards, 3 * cards, 0);
    {
        auto context = store.open();
        context->database().exec(QStringLiteral(
            "UPDATE \"Card\" SET \"missed\" = (SELECT count(*) FROM \"ReviewLog\" WHERE "
            "\"ReviewLog\".\"card\" = \"Card\".\"pk\" AND \"resultRaw\" <> 'correct'), "
            "\"seen\" = (SELECT count(*) FROM \"ReviewLog\" WHERE \"ReviewLog\".\"card\" = \"Card\".\"pk\")"));
    }

    const Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    AppServices services(
        store.open(),
        AppServices::Desktop{platform.clock, [&] { return calendar; }, platform.systemSignals,
                             platform.permission, platform.probes, platform.keyboard,
                             platform.presentation, platform.identity, platform.notifications,
                             platform.loginItem, platform.frontTab, overlay, presenter,
                             [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
    QQmlEngine engine;
    const double before = residentMb();
    const double pssBefore = pssMb();
    const double heapBefore = heapMb();
    double madeMs = 0;

    QElapsedTimer clock;
    auto open = [&] {
        clock.start();
        auto made = MainWindowController::makeWindow(
            engine, QmlModule::fileUrl(QStringLiteral("ui/decks/DecksView.qml")), QStringLiteral("Decks"),
            WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable, 1008, 760,
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(&services)}});
        madeMs = msSince(clock);
        made->show();
        return made;
    };
    // Cold: the first screen of the process, QML types and fonts loaded on the way.
    auto window = open();
    if (!waitForFrame(*window, 20000)) {
        std::fprintf(stderr, "the decks screen drew no frame\n");
        return 1;
    }
    const double firstFrameMs = msSince(clock);
    const double coldMadeMs = madeMs;
    const double openPss = pssMb() - pssBefore;
    const double openHeap = heapMb() - heapBefore;
    // Warm: shown again, as the main window shows it each time its section is chosen.
    window.reset();
    window = open();
    if (!waitForFrame(*window, 20000)) {
        std::fprintf(stderr, "the decks screen drew no frame\n");
        return 1;
    }
    const double warmFrameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    QQuickItem* scroll = findNamed(window->contentItem(), QStringLiteral("cardRows"));
    QQuickItem* view = findNamed(window->contentItem(), QStringLiteral("decksView"));
    QObject* model = view ? view->property("model").value<QObject*>() : nullptr;
    auto* flickable = scroll ? scroll->property("flickable").value<QQuickItem*>() : nullptr;
    if (!flickable || !model) {
        std::fprintf(stderr, "no card table on the decks screen\n");
        return 1;
    }
    QMetaObject::invokeMethod(model, "showAllRows");
    waitForFrame(*window, 1000);
    const qreal bottom = flickable->property("contentHeight").toReal() - flickable->height();
    int frames = 0;
    clock.restart();
    // Down a stretch of the table and back; 1,500 frames are about 70,000 points.
    const qreal stretch = std::min<qreal>(bottom, 1500 * 48.0 / 2);
    for (int pass = 0; pass < 2; ++pass) {
        for (qreal y = 0; y <= stretch; y += 48) {
            flickable->setProperty("contentY", pass == 0 ? y : stretch - y);
            if (!waitForFrame(*window, 1000))
                break;
            ++frames;
        }
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double added = residentMb() - before;
    window.reset();

    // The parts of the cold model: no ratio known, as in a new process.
    MissRatioCache::forgetAll(services.context());
    clock.restart();
    { DecksModel cold(services); }
    const double modelColdMs = msSince(clock);
    const qint64 deckId = TessilorStore::deck(QStringLiteral("bench"), services.context())->persistentId();
    MissRatioCache::forgetAll(services.context());
    clock.restart();
    const qsizetype rowCount = CardRows::load(services.context(), deckId).size();
    const double rowsColdMs = msSince(clock);
    clock.restart();
    CardRows::load(services.context(), deckId);
    const double rowsWarmMs = msSince(clock);
    std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"cards\": %d, "
                "\"first_frame_ms\": %.1f, \"cold_made_ms\": %.1f, \"warm_frame_ms\": %.1f, "
                "\"model_cold_ms\": %.1f, \"rows_cold_ms\": %.1f, \"rows_warm_ms\": %.1f, "
                "\"scroll_frames\": %d, \"scroll_fps\": %.1f, \"open_pss_mb\": %.1f, \"open_heap_mb\": %.1f, "
                "\"added_mb\": %.1f}\n",
                qPrintable(QGuiApplication::platformName()), int(rowCount), firstFrameMs, coldMadeMs,
                warmFrameMs, modelColdMs, rowsColdMs, rowsWarmMs, frames,
                seconds > 0 ? frames / seconds : 0.0, openPss, openHeap, added);
    return 0;
}
