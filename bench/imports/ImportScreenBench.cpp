// How promptly the import screens open, under the software renderer:
//   settings_open_ms   from making the settings import page with a settings
//                      file waiting to its first frame;
//   reminders_open_ms  the same for the reminders import page;
//   reminders_review_ms from "Check it" on a file of 300 reminders to the
//                      first frame of its review;
//   deck_paste_ms      a 5,000-card deck file pasted into the deck builder's
//                      loop, to the frame that shows it;
//   deck_review_ms     from "Check it" on that file to the first frame of the
//                      builder's card list (the check, the draft kept, the
//                      list drawn), with the check's and the draft's parts.
//                      Target for the two together: under 300 ms.
// With --cold the process opens the settings import page once and stops:
//   settings_cold_ms          from making the page to its first frame, the
//                             first QML the process loads after its window;
//   settings_cold_process_ms  from the start of main to that frame (its CPU
//                             time counts from exec, before main too).
// Figures marked cpu are the main thread's CPU time over the same span,
// which a loaded machine stretches less than the wall clock.
// A process of its own per run (first frames are cold starts); offscreen by
// default, or xcb under Xvfb. bench/imports/imports-figures.sh runs it a few
// times each way; take the median.
#include "services/ServicesFixture.h"

#include "ui/builder/DeckBuilderModel.h"
#include "ui/builder/DeckBuilderPage.h"
#include "start/FontFaces.h"
#include "ui/imports/ImportLoopModel.h"
#include "ui/imports/RemindersImportPage.h"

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

bool waitForFrame(QQuickWindow& window, int timeoutMs = 10000) {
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

QString remindersFile(int count) {
    QString reminders;
    for (int n = 0; n < count; ++n) {
        if (n > 0)
            reminders += u',';
        reminders += QStringLiteral(R"({"id": "r%1", "categoryId": "eng", "title": "Reading %1",
            "due": "2025-%2-10T09:00:00Z", "kind": "reading"})")
                         .arg(n)
                         .arg(1 + n % 12, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral(R"({"version": 1, "categories": [{"id": "eng", "shortName": "ENG",
        "name": "English", "color": "#397097"}], "reminders": [)") +
           reminders + QStringLiteral("]}");
}

// A deck file of `count` typed cards in units of 50.
QString deckFile(int count) {
    QString cards;
    for (int n = 0; n < count; ++n) {
        if (n > 0)
            cards += u',';
        cards += QStringLiteral(R"({"id": "c%1", "unit": %2, "prompt": "Capital number %1?",
            "answer": "city %1", "hint": "a city"})")
                     .arg(n)
                     .arg(1 + n / 50);
    }
    return QStringLiteral(R"({"version": 1, "id": "big", "name": "Big deck", "unitLabel": "Week",
        "answerMode": "typed", "cards": [)") +
           cards + QStringLiteral("]}");
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Opens `file` as a section screen over the services, as the main window does.
std::unique_ptr<QQuickItem> open(QQmlEngine& engine, QQuickWindow& window, const char* file,
                                 AppServices& services, double& ms,
                                 double* cpuMs = nullptr) {
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Tessilor/ui/") +
                                 QString::fromLatin1(file)));
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue<QObject*>(&services)}})));
    page->setSize(window.size());
    page->setParentItem(window.contentItem());
    if (!waitForFrame(window))
        return nullptr;
    ms = double(clock.nsecsElapsed()) / 1e6;
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpuStart;
    return page;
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

    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1008, 760);
    window.show();
    waitForFrame(window);

    double settingsMs = 0;
    double settingsCpuMs = 0;
    services.setPendingImport(AppServices::PendingImport{
        ImportKind::settings, QStringLiteral(R"({"version": 1, "penaltyMode": true})")});
    auto settings = open(engine, window, "imports/SettingsImportView.qml", services, settingsMs,
                         &settingsCpuMs);
    if (!settings)
        return 1;
    if (cold) {
        std::printf("settings_cold_ms %.1f (cpu %.1f)\nsettings_cold_process_ms %.1f (cpu %.1f)\n",
                    settingsMs, settingsCpuMs, double(sinceMain.nsecsElapsed()) / 1e6,
                    threadCpuMs());
        return 0;
    }
    settings.reset();

    double remindersMs = 0;
    services.setPendingImport(AppServices::PendingImport{ImportKind::reminders, remindersFile(300)});
    auto reminders = open(engine, window, "imports/RemindersImportView.qml", services, remindersMs);
    if (!reminders)
        return 1;
    auto* page = reminders->property("model").value<RemindersImportPage*>();
    QElapsedTimer clock;
    clock.start();
    if (page->loop()->check())
        page->checkPassed();
    if (page->step() != 2 || !waitForFrame(window)) {
        std::fprintf(stderr, "the review did not open\n");
        return 1;
    }
    const double reviewMs = double(clock.nsecsElapsed()) / 1e6;

    reminders.reset();

    // The deck builder's AI step, with the file pasted over its empty box.
    services.setPendingImport(AppServices::PendingImport{ImportKind::deck, std::nullopt});
    double builderMs = 0;
    auto builder = open(engine, window, "builder/DeckBuilderView.qml", services, builderMs);
    if (!builder)
        return 1;
    auto* deckPage = builder->property("page").value<DeckBuilderPage*>();
    const QString deck = deckFile(5000);
    clock.restart();
    deckPage->loop()->loadText(deck);
    if (!waitForFrame(window)) {
        std::fprintf(stderr, "the pasted deck was never drawn\n");
        return 1;
    }
    const double pasteMs = msSince(clock);
    clock.restart();
    const double cpuStart = threadCpuMs();
    const bool passed = deckPage->loop()->check();
    const double checkMs = msSince(clock);
    const double checkCpuMs = threadCpuMs() - cpuStart;
    if (passed)
        deckPage->deckLoopPassed();
    const double keptMs = msSince(clock) - checkMs;
    const double keptCpuMs = threadCpuMs() - cpuStart - checkCpuMs;
    if (deckPage->model()->step() != DeckBuilderModel::Step::review || !waitForFrame(window)) {
        std::fprintf(stderr, "the deck's review did not open: %s\n",
                     qPrintable(deckPage->loop()->summary()));
        return 1;
    }
    const double deckMs = msSince(clock);
    const double deckCpuMs = threadCpuMs() - cpuStart;

    std::printf("settings_open_ms %.1f\nreminders_open_ms %.1f\nreminders_review_ms %.1f\n"
                "deck_paste_ms %.1f\ndeck_review_ms %.1f (check %.1f, draft kept %.1f, "
                "list drawn %.1f)\ndeck_review_cpu_ms %.1f (check %.1f, draft kept %.1f, "
                "list drawn %.1f)\n",
                settingsMs, remindersMs, reviewMs, pasteMs, deckMs, checkMs, keptMs,
                deckMs - checkMs - keptMs, deckCpuMs, checkCpuMs, keptCpuMs,
                deckCpuMs - checkCpuMs - keptCpuMs);
    return 0;
}
