// The main window's sheets and modals at the sizes its content gets on small
// laptop screens with a panel along the top: every button row lies inside the
// window, and a body taller than the window scrolls to its last control.
#include "app/MainWindowController.h"
#include "../services/ServicesFixture.h"
#include "ui/ViewPicture.h"

#include "db/ModelContext.h"
#include "model/Card.h"
#include "model/Category.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleTestSupport.h"
#include "ui/calendar/CalendarModel.h"
#include "ui/calendar/SessionEditorModel.h"
#include "ui/decks/DecksModel.h"
#include "ui/reminders/RemindersModel.h"
#include "ui/scheduleimport/ScheduleImportModel.h"
#include "ui/stats/StatsModel.h"
#include "ui/imports/ImportLoopModel.h"

#include <QQuickItem>
#include <algorithm>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct WindowSize {
    const char* screen;
    QSize content;
};

// The main window's content on each screen, less the panel and openbox's frame.
const WindowSize sizes[] = {
    {"1366x768-panel", {1280, 717}},
    {"1280x800-panel", {1278, 749}},
    {"1920x1080", {1280, 800}},
};

class MainWindowSheetsTest : public ::testing::TestWithParam<WindowSize>, protected ServicesFixture {
protected:
    void SetUp() override {
        ModelContext& context = services->context();
        const QDateTime now = platform.clock.now();
        auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"), QStringLiteral("course"),
                              QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed, now);
        context.insert(deck);
        deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::inProgress));
        for (int i = 0; i < 3; ++i) {
            auto* card = new Card(deck->id(), QStringLiteral("c%1").arg(i), 1,
                                  QStringLiteral("Capital of country %1?").arg(i),
                                  {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")},
                                  std::nullopt, std::nullopt, {});
            card->setDeck(deck);
        }
        context.insert(new Category(QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("Work"),
                                    QStringLiteral("#397097")));
        context.save();
        ScheduleDraft draft = ScheduleStore::load(context, calendar);
        draft.addSession("maths", "Maths revision", wallAt(calendar, 2025, 3, 11, 10, 0),
                         RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::tuesday, Weekday::friday},
                                        wallAt(calendar, 2025, 3, 11, 0, 0), std::nullopt},
                         {workBlock(45, "Algebra"), workBlock(30, "Geometry"), workBlock(20, "Calculus")});
        ScheduleStore::save(draft, context);
    }

    void open(MainSection section) {
        controller.open(section);
        window = controller.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // On these screens the window's minimum yields to the free area.
        window->setMinimumSize({});
        window->resize(size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->contentItem()->size() == QSizeF(size()); }));
    }
    QSize size() const { return GetParam().content; }
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window, *c);
    }
    template <typename Model> Model* model() {
        auto* found = window->contentItem()->findChild<Model*>();
        EXPECT_NE(found, nullptr);
        return found;
    }
    // The one shown item of that name (delegates have no QObject parent: walk the items).
    QQuickItem* item(const QString& name) {
        const QList<QQuickItem*> found = ViewPicture::shownItemsNamed(window->contentItem(), name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.size() == 1 ? found.front() : nullptr;
    }
    bool waitFor(const QString& name) {
        return QTest::qWaitFor([&] {
            return !ViewPicture::shownItemsNamed(window->contentItem(), name).isEmpty();
        });
    }
    static QRectF sceneRect(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void expectInside(const QStringList& buttons, const QString& picture) {
        const QRectF shown(QPointF(0, 0), QSizeF(size()));
        for (const QString& name : buttons) {
            QQuickItem* button = item(name);
            ASSERT_NE(button, nullptr);
            const QRectF at = sceneRect(button);
            EXPECT_TRUE(shown.contains(at)) << name.toStdString() << " lies outside the window, at " << at.x()
                                            << "," << at.y() << " " << at.width() << "x" << at.height();
        }
        ViewPicture::save(*window, picture + QLatin1Char('-') + QString::fromLatin1(GetParam().screen));
    }
    // The buttons lie wholly inside the window, and once the body is scrolled
    // to its end, so does its last control, inside the body's visible part.
    void expectFits(const QStringList& buttons, const QString& lastControl, const QString& picture) {
        ASSERT_NO_FATAL_FAILURE(expectInside(buttons, picture));
        const QRectF shown(QPointF(0, 0), QSizeF(size()));
        auto* body = qobject_cast<QQuickItem*>(item(QStringLiteral("modalBody")));
        ASSERT_NE(body, nullptr);
        body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toReal() - body->height()));
        QTest::qWait(20);
        QQuickItem* last = item(lastControl);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(sceneRect(body).contains(sceneRect(last))) << lastControl.toStdString() << " is out of reach";
        EXPECT_TRUE(shown.contains(sceneRect(last))) << lastControl.toStdString() << " lies outside the window";
        ViewPicture::save(*window, picture + QStringLiteral("-end-") + QString::fromLatin1(GetParam().screen));
    }

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QQmlEngine engine;
    MainWindowController controller{*services, engine, settings};
    TessilorWindow* window = nullptr;
};

TEST_P(MainWindowSheetsTest, TheReminderSheetKeepsItsButtonsInView) {
    ASSERT_NO_FATAL_FAILURE(open(MainSection::reminders));
    model<RemindersModel>()->addReminderIn(QStringLiteral("work"));
    ASSERT_TRUE(waitFor(QStringLiteral("saveReminder")));
    // The new-category form makes it taller still.
    QQuickItem* chip = item(QStringLiteral("newCategoryChip"));
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(chip).center().toPoint());
    QTest::qWait(300);
    expectFits({QStringLiteral("cancelReminder"), QStringLiteral("saveReminder")}, QStringLiteral("leadButton"),
               QStringLiteral("reminder-sheet"));
}

TEST_P(MainWindowSheetsTest, TheSessionEditorKeepsItsButtonsInViewAndTakesWhatIsTyped) {
    ASSERT_NO_FATAL_FAILURE(open(MainSection::calendar));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* calendarModel = model<CalendarModel>();
    calendarModel->openNewSession();
    ASSERT_TRUE(waitFor(QStringLiteral("save")));
    // What is typed at once goes into the name.
    QQuickItem* name = item(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasActiveFocus(); }));
    type("Maths");
    EXPECT_EQ(calendarModel->editor()->name(), QStringLiteral("Maths"));

    // Weekly, with a block open: taller than the window.
    calendarModel->editor()->setRepeats(2);
    calendarModel->editor()->toggleBlock(0);
    QTest::qWait(100);
    expectFits({QStringLiteral("cancel"), QStringLiteral("save")}, QStringLiteral("until"),
               QStringLiteral("session-editor"));
}

TEST_P(MainWindowSheetsTest, TheResolverKeepsItsButtonsInView) {
    ASSERT_NO_FATAL_FAILURE(open(MainSection::calendar));
    auto* calendarModel = model<CalendarModel>();
    calendarModel->openNewSession(wallAt(calendar, 2025, 3, 11, 10, 30));
    ASSERT_TRUE(waitFor(QStringLiteral("save")));
    calendarModel->saveEditor();
    ASSERT_NE(calendarModel->resolver(), nullptr);
    ASSERT_TRUE(waitFor(QStringLiteral("nextButton")));
    expectFits({QStringLiteral("cancelButton"), QStringLiteral("nextButton")}, QStringLiteral("card1"),
               QStringLiteral("resolver"));
}

TEST_P(MainWindowSheetsTest, TheStatsResetDialogKeepsItsButtonsInView) {
    ASSERT_NO_FATAL_FAILURE(open(MainSection::stats));
    model<StatsModel>()->setConfirmReset(true);
    ASSERT_TRUE(waitFor(QStringLiteral("confirmReset")));
    expectFits({QStringLiteral("cancelReset"), QStringLiteral("confirmReset")}, QStringLiteral("resetBody"),
               QStringLiteral("stats-reset"));
}

// Not a modal: the sheet opens below the card table, which scrolls to show it.
TEST_P(MainWindowSheetsTest, TheCardEditSheetOpensInView) {
    ASSERT_NO_FATAL_FAILURE(open(MainSection::decks));
    model<DecksModel>()->beginCardEdit(Card::makeKey(QStringLiteral("geo"), QStringLiteral("c0")));
    ASSERT_TRUE(waitFor(QStringLiteral("saveCard")));
    QTest::qWait(100);
    expectInside({QStringLiteral("editPrompt"), QStringLiteral("cancelEdit"), QStringLiteral("saveCard")},
                 QStringLiteral("card-edit"));
}

// The schedule import's review opens the same editor inline: it comes into
// view and its first field takes the keyboard.
TEST_P(MainWindowSheetsTest, TheImportReviewsEditorOpensInViewWithItsFirstFieldFocused) {
    services->queueImport(ImportKind::schedule, QStringLiteral(R"({"version": 1, "templates": [{"id": "t",
        "name": "Study", "blocks": [{"label": "Reading", "activity": "History", "kind": "work", "minutes": 25},
                                   {"label": "Rest", "activity": "", "kind": "rest", "minutes": 5}]}],
        "sessions": [{"id": "w", "templateId": "t", "scheduledStart": "2025-03-13T18:00:00+01:00",
                      "recurrence": {"freq": "weekly", "byWeekday": [5], "start": "2025-03-13T18:00:00+01:00"}}]})"));
    ASSERT_NO_FATAL_FAILURE(open(MainSection::importSchedule));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* importModel = model<ScheduleImportModel>();
    ASSERT_TRUE(importModel->loop()->check());
    importModel->checkPassed();
    ASSERT_EQ(importModel->step(), 3);
    importModel->openEditor(QStringLiteral("w"));
    ASSERT_TRUE(waitFor(QStringLiteral("save")));
    QQuickItem* name = item(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasActiveFocus(); }));
    type("x");
    EXPECT_TRUE(importModel->editor()->name().endsWith(QLatin1Char('x')));
    QTest::qWait(100);
    expectInside({QStringLiteral("name")}, QStringLiteral("schedule-import-editor"));
}

INSTANTIATE_TEST_SUITE_P(LaptopScreens, MainWindowSheetsTest, ::testing::ValuesIn(sizes),
                         [](const auto& shown) {
                             std::string name = shown.param.screen;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
