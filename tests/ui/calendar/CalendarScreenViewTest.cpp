/*
 * Shows the calendar screen in a real window and checks what is drawn and what the mouse does.
 * SetUp() stores two sessions before the screen is created, then finds the CalendarModel inside
 * it. The tests click items or call the model directly, and look items up by object name in the
 * item tree. QML lays out and creates sheets as events are processed, so most lookups wait for the
 * item first. Sessions stored later by a test need a reload() before the screen shows them.
 */
#include "model/Category.h"
#include "model/Reminder.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleTestSupport.h"
#include "services/ServicesFixture.h"
#include "ui/calendar/CalendarModel.h"
#include "ui/calendar/SessionEditorModel.h"
#include "ui/design/ViewEnvironment.h"
#include "ui/ViewPicture.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

// The calendar screen on a window over a real store: what the grids show,
// the editor sheet it opens, and a block drag. With TESSILOR_SCREENSHOTS set
// to a folder, every state reached is written there as a PNG.
class CalendarScreenViewTest : public ::testing::Test {
protected:
    // A failed ASSERT in here ends the set-up and keeps the test body from running, so tests can
    // use root and calendar without checking them.
    void SetUp() override {
        ScheduleDraft draft = ScheduleStore::load(fixture.services->context(), fixture.calendar);
        // Three blocks of 45, 30 and 20 minutes make 95 minutes, 10:00 to 11:35, on Tuesdays and
        // Fridays. The block height, the overlap and the drag test all depend on these numbers.
        draft.addSession("maths", "Maths revision", at(11, 10, 0),
                         RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::tuesday, Weekday::friday},
                                        at(11, 0, 0), std::nullopt},
                         {workBlock(45, "Algebra"), workBlock(30, "Geometry"), workBlock(20, "Calculus")});
        draft.addSession("essay", "Essay", at(12, 16, 30), std::nullopt, {workBlock(60, "History")});
        ScheduleStore::save(draft, fixture.services->context());

        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Tessilor\n"
                          "ModalStage { id: stage; property QtObject services; width: 1280; height: 860\n"
                          "  CalendarScreen { objectName: \"screen\"; anchors.fill: parent; services: stage.services } }",
                          QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // The services are passed as an initial property, so they are in place before the bindings
        // that hand them on to the screen are evaluated.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(fixture.services.get())}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        window.resize(1280, 860);
        // This places the item in the window's scene without giving it an owner: root still
        // deletes it.
        root->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The screen makes its own model. The pointer is borrowed from the object tree under root
        // and is valid as long as root is.
        calendar = root->findChild<CalendarModel*>();
        ASSERT_NE(calendar, nullptr);
    }

    QDateTime at(int day, int hour, int minute) const {
        return wallAt(fixture.calendar, 2025, 3, day, hour, minute);
    }
    // The visible items of that name, in the order they are drawn (delegates
    // have no QObject parent, so the item tree is walked).
    QList<QQuickItem*> items(const char* name) {
        // The list is a snapshot. Delegates can be replaced when the model changes, so ask again
        // after a change instead of keeping the pointers.
        return ViewPicture::shownItemsNamed(window.contentItem(), QString::fromLatin1(name));
    }
    QPoint centre(QQuickItem* item) {
        // Mouse events take window coordinates. The centre is mapped through every parent, so
        // scrolling and margins are accounted for.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void shoot(const char* name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        // Without the variable nothing happens, not even the short wait below. A test must
        // therefore not count on this call to let the layout settle.
        if (folder.isEmpty())
            return;
        QTest::qWait(50);
        QDir().mkpath(folder);
        window.grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }

    ServicesFixture fixture;
    // Engine, window and root are destroyed in reverse: the item goes first, while its window, its
    // engine and the services still exist.
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    CalendarModel* calendar = nullptr;
};

TEST_F(CalendarScreenViewTest, TheWeekShowsEachSessionAtItsHourAndOpensItInTheEditor) {
    const QList<QQuickItem*> blocks = items("occurrence");
    ASSERT_EQ(blocks.size(), 3); // Tuesday, Wednesday, Friday
    // 10:00 at 44 points an hour is 440. The height is 95 minutes at the same scale, about 69.7
    // points.
    EXPECT_DOUBLE_EQ(blocks[0]->y(), 440);
    EXPECT_DOUBLE_EQ(blocks[0]->height(), 95 * 44.0 / 60);
    shoot("calendar-week");

    QTest::mouseClick(&window, Qt::LeftButton, {}, centre(blocks[0]));
    ASSERT_NE(calendar->editor(), nullptr);
    EXPECT_EQ(calendar->editor()->name(), "Maths revision");
    // The model has its editor at once, but the sheet's items turn up later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !items("save").isEmpty(); }));
    shoot("calendar-editor");

    // These changes fill the sheet for the second picture. They go no further, because the editor
    // is then cancelled.
    calendar->editor()->setScope(SessionEditorModel::Scope::every);
    calendar->editor()->setSabbathMode(true);
    calendar->editor()->toggleWeekday(1);
    calendar->editor()->toggleBlock(0);
    shoot("calendar-editor-every-open-block");

    QTest::mouseClick(&window, Qt::LeftButton, {}, centre(items("cancel").front()));
    EXPECT_EQ(calendar->editor(), nullptr);
}

TEST_F(CalendarScreenViewTest, TheMonthShowsItsDaysAndADayOpensItsWeek) {
    calendar->setMode(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return items("dayCell").size() == 42; }));
    // The grid runs from 24 February to 6 April, so the series counts into April: Tuesdays 11, 18,
    // 25 and 1, Fridays 14, 21, 28 and 4. That makes eight, and the essay is the ninth.
    EXPECT_EQ(items("occurrenceChip").size(), 9); // Tuesdays and Fridays from the 11th, and the essay
    shoot("calendar-month");
    // 24 February plus 30 days is Wednesday 26 March. It has no session, so the click lands on the
    // cell and not on a chip.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre(items("dayCell")[30]));
    EXPECT_EQ(calendar->mode(), 0);
    EXPECT_EQ(calendar->title(), "Mar 24 to Mar 30");
}

TEST_F(CalendarScreenViewTest, AnOverlappingNewSessionOpensTheResolverOverTheWindow) {
    // 10:30 falls within Tuesday's maths session, which ends at 11:35.
    calendar->openNewSession(at(11, 10, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !items("save").isEmpty(); }));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre(items("save").front()));
    ASSERT_NE(calendar->resolver(), nullptr);
    QTest::qWait(100);
    shoot("calendar-resolver");
    // The new session is a one-off, so it meets the weekly series on one day and makes one pair.
    EXPECT_EQ(calendar->resolver()->conflicts().size(), 1);
}

TEST_F(CalendarScreenViewTest, ADragReleasedOutsideTheRowsLeavesNoDragBehind) {
    calendar->openOccurrence(calendar->weekColumns()[1].toMap()["blocks"].toList()[0].toMap()["key"].toString());
    SessionEditorModel* editor = calendar->editor();
    ASSERT_NE(editor, nullptr);
    // The rows must have their final places before their centres are taken. value(0) gives null
    // for an empty list, where an index would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return items("blockRow").size() == 3 && items("dragArea").value(0) && items("dragArea")[0]->height() > 100;
    }));
    const QList<QQuickItem*> rows = items("blockRow");
    const QPoint first = centre(rows[0]) - QPoint(100, 0);
    const QPoint second = centre(rows[1]) - QPoint(100, 0);

    QTest::mousePress(&window, Qt::LeftButton, {}, first);
    // A small move comes before the large one, so the gesture arrives in steps, as from a hand,
    // and not as a single jump.
    QTest::mouseMove(&window, first + QPoint(0, 6));
    QTest::mouseMove(&window, second);
    // The order changes during the drag, before the release: Algebra has gone from place 0 to
    // place 1, and dragging() follows it to its new index.
    EXPECT_EQ(editor->blocks()[1].activity, "Algebra");
    EXPECT_EQ(editor->dragging(), 1);
    QTest::mouseMove(&window, QPoint(second.x(), 20)); // up over the sheet's header
    // Released at height 20, away from the rows. The drag has to end here too, or the editor would
    // go on treating a block as held.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(second.x(), 20));
    EXPECT_FALSE(editor->dragging().has_value());
    shoot("calendar-editor-after-drag");
}

TEST_F(CalendarScreenViewTest, AStillPictureOfTheEditorSceneDrawsTheSheetOverTheWeekOfItsNow) {
    // The environment is attached to the root, and the screen below it takes its values from
    // there.
    auto* environment = qobject_cast<ViewEnvironment*>(qmlAttachedPropertiesObject<ViewEnvironment>(root.get()));
    ASSERT_NE(environment, nullptr);
    // 20 March is a Thursday, so the week shown is 17 to 23 March and the sheet opens on the maths
    // session of Friday the 21st.
    environment->setSnapshotNow(at(20, 10, 0));
    environment->setIsSnapshot(true);
    environment->setSnapshotScene(QStringLiteral("editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !items("save").isEmpty(); }));
    EXPECT_EQ(calendar->title(), "Mar 17 to Mar 23");
    EXPECT_EQ(calendar->shownEditor()->weekdayName(), "Friday");
    shoot("calendar-snapshot-editor");
    environment->setSnapshotScene(QStringLiteral("week"));
    // The week scene has no sheet, so the save button must go when the scene changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return items("save").isEmpty(); }));
    shoot("calendar-snapshot-week");
}

TEST_F(CalendarScreenViewTest, TheConflictBannerSitsAtTheEndOfTheLegendRow) {
    ScheduleDraft draft = ScheduleStore::load(fixture.services->context(), fixture.calendar);
    // 16:45 to 17:15 lies within the essay, 16:30 to 17:30, and gives the banner one conflict to
    // show.
    draft.addSession("clash", "Clash", at(12, 16, 45), std::nullopt, {workBlock(30, "History")});
    ScheduleStore::save(draft, fixture.services->context());
    calendar->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !items("conflictBanner").isEmpty(); }));
    QQuickItem* banner = items("conflictBanner").front();
    // Measured anew on each call, as the banner moves while the row is laid out. The wait's result
    // is dropped on purpose: if it times out, the checks below report the actual numbers.
    const auto shownRect = [&] { return banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height())); };
    (void)QTest::qWaitFor([&] { return shownRect().right() > 1000; }, 1000); // the layout settles
    const QRectF shown = shownRect();
    EXPECT_GT(shown.width(), 150);
    EXPECT_GT(shown.height(), 20);
    EXPECT_NEAR(shown.right(), 1280 - 28, 1); // at the trailing edge, clear of the legend
    shoot("calendar-conflict-banner");
}

TEST_F(CalendarScreenViewTest, AWideTitleStaysClearOfTheNavigation) {
    calendar->step(1); // Mar 17 to Mar 23
    QQuickItem* title = items("title").front();
    QQuickItem* previous = items("previous").front();
    // Until the item is as wide as its text needs, the title would be cut short and the comparison
    // would say little.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->width() >= title->implicitWidth(); }));
    // The text's right end is taken from its implicit width, since the item itself may be wider
    // than what it draws.
    EXPECT_LE(title->mapToScene(QPointF(title->implicitWidth(), 0)).x(), previous->mapToScene(QPointF(0, 0)).x());
}

// A short session's block is at least 18 points high: whatever its length,
// each text the block shows lies whole inside it, and its title always shows.
TEST_F(CalendarScreenViewTest, AShortSessionsTextLiesWholeInsideItsBlock) {
    // At 44 points an hour, 8 and 15 minutes would be 5.9 and 11 points high and fall under the
    // minimum of 18. 25 minutes, at 18.3, is just above it.
    const QList<int> lengths{8, 15, 25, 30, 40, 50, 60, 85};
    ScheduleDraft draft = ScheduleStore::load(fixture.services->context(), fixture.calendar);
    // One every two hours from 8:00 on Thursday. The longest lasts 85 minutes, so none overlap and
    // the last, at 22:00, ends the same day.
    for (int i = 0; i < lengths.size(); ++i)
        draft.addSession(QStringLiteral("short%1").arg(i), QStringLiteral("Vocabulary"),
                         at(13, 8 + i * 2, 0), std::nullopt, {workBlock(lengths.at(i), "Latin")});
    ScheduleStore::save(draft, fixture.services->context());
    calendar->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return items("occurrence").size() == 3 + lengths.size(); }));
    shoot("calendar-week-short-sessions");

    int checked = 0;
    for (QQuickItem* block : items("occurrence")) {
        // Skips the maths and essay blocks from SetUp().
        if (block->property("title").toString() != QStringLiteral("Vocabulary"))
            continue;
        ++checked;
        SCOPED_TRACE(block->height());
        const QRectF inside(0, 0, block->width(), block->height());
        QList<QQuickItem*> texts =
            ViewPicture::shownItemsNamed(block, QStringLiteral("occurrenceTitle"));
        // The title is required, while the time may be missing from a low block. If it is shown,
        // it has to fit as well.
        ASSERT_EQ(texts.size(), 1) << "the title shows";
        texts += ViewPicture::shownItemsNamed(block, QStringLiteral("occurrenceTime"));
        for (QQuickItem* text : texts) {
            // Mapped into the block's own coordinates, so the comparison holds wherever the block
            // stands in the week.
            const QRectF drawn = text->mapRectToItem(block, QRectF(0, 0, text->width(), text->height()));
            EXPECT_TRUE(inside.contains(drawn)) << text->objectName().toStdString() << " at "
                                                << drawn.top() << " to " << drawn.bottom();
        }
    }
    // Without this count the test would pass if no short block had been found at all.
    EXPECT_EQ(checked, lengths.size());
}

// At the sizes the main window is maximised to on 1280×800, 1366×768 and
// 1920×1080 screens, a month cell shows the sessions and reminders that fit
// whole, sessions first, and counts every one it leaves out on its
// "+N more" line.
TEST_F(CalendarScreenViewTest, AMonthCellShowsTheChipsThatFitWholeAndCountsTheRest) {
    struct Day {
        int day;
        int sessions;
        int reminders;
    };
    // Two and two, as a busy Monday has; five and one; three and two.
    const QList<Day> days{{17, 2, 2}, {19, 5, 1}, {20, 3, 2}};
    ScheduleDraft draft = ScheduleStore::load(fixture.services->context(), fixture.calendar);
    auto* work = new Category("work", "Work", "Coursework", "#BA4949");
    fixture.services->context().insert(work);
    for (const Day& d : days) {
        for (int i = 0; i < d.sessions; ++i)
            draft.addSession(QStringLiteral("s%1-%2").arg(d.day).arg(i), QStringLiteral("Revision"),
                             at(d.day, 8 + 2 * i, 0), std::nullopt, {workBlock(45, "Latin")});
        for (int i = 0; i < d.reminders; ++i) {
            auto* reminder = new Reminder(QStringLiteral("r%1-%2").arg(d.day).arg(i), "Lab report",
                                          at(d.day, 12 + i, 0), ReminderKind::exam);
            fixture.services->context().insert(reminder);
            work->addReminder(reminder);
        }
    }
    fixture.services->context().save();
    ScheduleStore::save(draft, fixture.services->context());
    calendar->reload();
    calendar->setMode(1);

    for (const QSize size : {QSize(1048, 740), QSize(1134, 708), QSize(1688, 1020)}) {
        const int width = size.width();
        const int height = size.height();
        SCOPED_TRACE(width);
        window.resize(width, height);
        // The root is a plain child of the window's content and does not follow the window's size,
        // so it is resized by hand.
        root->setSize(QSizeF(width, height));
        QTest::qWait(100); // laid out again
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<QQuickItem*> cells = items("dayCell");
            // The last cell ends near the window's bottom once the grid has taken the new height.
            // Before that, the chips would be counted in cells of the old size.
            return cells.size() == 42 && qAbs(cells.back()->mapToScene(QPointF(0, 0)).y() +
                                              cells.back()->height() - height) < 60;
        }));
        ViewPicture::save(window, QStringLiteral("calendar-month-%1").arg(width));
        for (const Day& d : days) {
            SCOPED_TRACE(d.day);
            // Feb 24, the Monday before the 1st, is the first cell.
            QQuickItem* cell = items("dayCell")[d.day + 4]->parentItem();
            const QList<QQuickItem*> sessions = ViewPicture::shownItemsNamed(cell, "occurrenceChip");
            const QList<QQuickItem*> reminders = ViewPicture::shownItemsNamed(cell, "reminderChip");
            const QList<QQuickItem*> more = ViewPicture::shownItemsNamed(cell, "moreLine");
            for (QQuickItem* chip : sessions + reminders + more)
                EXPECT_TRUE(ViewPicture::shownWhole(chip)) << chip->objectName().toStdString() << " is cut";
            if (!reminders.isEmpty()) {
                // A reminder may show once the sessions have all their places: three, or as many
                // as the day has.
                EXPECT_EQ(sessions.size(), std::min(3, d.sessions)) << "a reminder took a session's place";
            }
            // What the day has less what is drawn. With three sessions and one reminder showing on
            // the 19th, 5 + 1 - 3 - 1 leaves 2, and the line must read "+2 more".
            const qsizetype hidden = d.sessions + d.reminders - sessions.size() - reminders.size();
            if (hidden == 0) {
                EXPECT_TRUE(more.isEmpty());
            } else {
                ASSERT_EQ(more.size(), 1);
                EXPECT_EQ(more.front()->property("text").toString(), QStringLiteral("+%1 more").arg(hidden));
            }
        }
        if (width == 1688) {
            // With room, the three sessions and two reminders a cell lists.
            const QList<std::tuple<int, qsizetype, qsizetype, QString>> listed{
                {17, 2, 2, ""}, {19, 3, 1, "+2 more"}, {20, 3, 2, ""}};
            for (const auto& [day, sessions, reminders, more] : listed) {
                SCOPED_TRACE(day);
                QQuickItem* cell = items("dayCell")[day + 4]->parentItem();
                EXPECT_EQ(ViewPicture::shownItemsNamed(cell, "occurrenceChip").size(), sessions);
                EXPECT_EQ(ViewPicture::shownItemsNamed(cell, "reminderChip").size(), reminders);
                const QList<QQuickItem*> line = ViewPicture::shownItemsNamed(cell, "moreLine");
                // A missing line counts as an empty text, so days with nothing left out are
                // compared in the same way.
                EXPECT_EQ(line.isEmpty() ? QString() : line.front()->property("text").toString(), more);
            }
        }
    }
}
