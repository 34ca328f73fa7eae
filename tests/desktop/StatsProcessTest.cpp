// The statistics screen in the real application, driven by the keyboard: a
// store with a week of answers, the weekly report exported as Markdown and as
// JSON through the file dialog and compared with the engine's own text.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "core/Calendar.h"
#include "core/JSONCoding.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "report/ReportBuilder.h"
#include "report/StatsView.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

class StatsProcess : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        // Typed into the file dialog: only unshifted characters.
        out = QDir::tempPath() + QStringLiteral("/tessilor-stats-") +
              QString::number(QCoreApplication::applicationPid());
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out));
    }
    void TearDown() override {
        TessilorLaunchTest::TearDown();
        QDir(out).removeRecursively();
    }

    // A week of answers in this week and the one before, the lock far off.
    void prepareStore() {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::unique_ptr<ModelContext> context = openStore();
        EventLog events(*context);
        auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"), QStringLiteral("course"),
                              QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed, now);
        context->insert(deck);
        deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::inProgress));
        QList<Card*> cards;
        for (int i = 0; i < 3; ++i) {
            auto* card = new Card(deck->id(), QString::number(i), 1, QStringLiteral("Capital %1?").arg(i),
                                  {QStringLiteral("paris")}, std::nullopt, std::nullopt, {});
            card->setDeck(deck);
            cards.append(card);
        }
        for (int hour = 1; hour <= 14 * 24; hour += 7) {
            // The first one now, so the current week has answers even just after it begins.
            const QDateTime at = hour == 1 ? now : now.addSecs(-3600LL * hour);
            Card* card = cards[hour % 3];
            const bool missed = hour % 4 == 0;
            auto* log = new ReviewLog(card->key(), at, missed ? ReviewResult::missed : ReviewResult::correct,
                                      1200, ReviewContext::interrupt);
            log->setCard(card);
            events.append(EventKind::cardAnswered, std::nullopt,
                          EventPayload::cardAnswered(card->cardID(), deck->id(),
                                                     missed ? ReviewResult::missed : ReviewResult::correct,
                                                     1200, ReviewContext::interrupt),
                          at);
            if (hour % 5 == 0)
                events.append(EventKind::escHold, QStringLiteral("busy"), {}, at.addSecs(60));
        }
        markSetUp(*context, now);
        context->save();
    }

    bool shows(qint64 pid, const QString& title) {
        return !desktop->shownWindowsOf(pid, title.toUtf8()).isEmpty();
    }
    bool waitForWindow(qint64 pid, const QString& title) {
        return eventually([&] { return shows(pid, title); });
    }
    bool waitForNoWindow(qint64 pid, const QString& title) {
        return eventually([&] { return !shows(pid, title); });
    }

    void tap(xcb_keysym_t keysym, int times = 1) {
        for (int i = 0; i < times; ++i) {
            desktop->tap(keysym);
            desktop->sync();
            QThread::msleep(120);
        }
    }
    void chord(xcb_keysym_t modifier, xcb_keysym_t keysym) {
        desktop->key(XCB_KEY_PRESS, modifier);
        tap(keysym);
        desktop->key(XCB_KEY_RELEASE, modifier);
        desktop->sync();
    }
    // Answers the save dialog that is open with a path typed over its proposal.
    void saveAs(qint64 pid, const QString& title, const QString& path) {
        ASSERT_TRUE(waitForWindow(pid, title)) << title.toStdString();
        QThread::msleep(500);
        saveScreenshot(QStringLiteral("dialog-") + QFileInfo(path).suffix());
        chord(XK_Control_L, XK_a);
        desktop->type(path.toUtf8());
        QThread::msleep(300);
        tap(XK_Return);
        // The first Return may only close the name completer's list.
        if (!eventually([&] { return !shows(pid, title); }, std::chrono::milliseconds(1500)))
            tap(XK_Return);
        ASSERT_TRUE(waitForNoWindow(pid, title)) << title.toStdString();
        ASSERT_TRUE(eventually([&] { return QFile::exists(path); })) << path.toStdString();
    }
    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString out;
};

TEST_F(StatsProcess, ExportsTheWeekAsTheEngineWritesIt) {
    prepareStore();
    start(tessilor);
    const qint64 pid = tessilor.processId();
    ASSERT_TRUE(waitForWindow(pid, QStringLiteral("Tessilor"))) << "no main window";
    QThread::msleep(800);
    saveScreenshot(QStringLiteral("main"));

    // The sidebar: Decks, Calendar, Reminders, Stats.
    tap(XK_Tab, 4);
    tap(XK_space);
    QThread::msleep(800);
    saveScreenshot(QStringLiteral("stats"));

    // Settings, the week field, the comparison well, the copy, then the exports.
    const QString markdownPath = out + QStringLiteral("/week.md");
    const QString jsonPath = out + QStringLiteral("/week.json");
    tap(XK_Tab, 5);
    tap(XK_space);
    saveAs(pid, QStringLiteral("Export weekly report as Markdown"), markdownPath);
    saveScreenshot(QStringLiteral("exported-markdown"));
    tap(XK_Tab);
    tap(XK_space);
    saveAs(pid, QStringLiteral("Export weekly report"), jsonPath);
    saveScreenshot(QStringLiteral("exported-json"));

    // What the engine writes for the same store and weeks.
    {
        const std::unique_ptr<ModelContext> context = openStore();
        const Calendar calendar = Calendar::system();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime week = calendar.startOfWeek(now);
        const WeeklyReport report = ReportBuilder::build(*context, week, calendar, now);
        const WeeklyReport before = ReportBuilder::build(*context, calendar.addDays(week, -7), calendar, now);
        EXPECT_GT(report.inProgressRight + report.inProgressWrong, 0);
        EXPECT_EQ(QString::fromUtf8(read(markdownPath)), WeeklyReport::markdown(report, before, calendar));
        EXPECT_EQ(read(jsonPath), JSONCoding::encoder().encode(StatsView::Export{report, before}.toJson()));
    }

    terminate(tessilor);
}

} // namespace
