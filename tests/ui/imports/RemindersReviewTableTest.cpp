/*
 * Shows the QML review table in a real window and checks its layout and how it answers the mouse
 * and the keyboard. SetUp() loads two rows, creates the table with the model as its property and
 * waits for the window; the layout tests then load rows of their own. Parts of the table are found
 * by object name, so those names tie the tests to the QML. Layout is read from the items and the
 * effect of input mostly from the model, which shows whether the two keep in step.
 */
#include "ui/imports/RemindersImportModel.h"
#include "ui/ViewPicture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Searches depth first, the root included, and returns the first match or null. Names such as
// dueText occur in each row, so the tests start such a search from the row and not from the whole
// table.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// The review table on screen: a row opens for editing on a click and stays
// open, with the keyboard in its title, while the title is typed.
class RemindersReviewTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QDateTime due = calendar.instant(QDate(2025, 3, 20), QTime(9, 0));
        model.load({{QStringLiteral("eng"), QStringLiteral("ENG"), QStringLiteral("English"),
                     QStringLiteral("#397097")}},
                   {{QStringLiteral("essay"), QStringLiteral("eng"), QStringLiteral("Essay"), due,
                     ReminderKind::paper, std::nullopt, std::nullopt},
                    {QStringLiteral("exam"), QStringLiteral("eng"), QStringLiteral("Exam"), due,
                     ReminderKind::exam, std::nullopt, std::nullopt}},
                   {}, now);
        QQmlComponent component(&qml);
        component.setData("import Tessilor\nRemindersReviewTable { width: 900; height: 500 }", QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // The model is set while the table is being created, so its bindings don't first run
        // without one. If the root isn't a QQuickItem the cast gives null, which the next
        // assertion reports.
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}})));
        ASSERT_NE(view, nullptr);
        window.resize(900, 500);
        // Sets the visual parent only, which puts the table on screen. The unique_ptr still owns
        // it.
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Lets waiting events run before the search, so rows that a model change adds or removes have
    // a chance to appear or go. Returns null if nothing has the name.
    QQuickItem* item(const QString& name) {
        QTest::qWait(0);
        return findItem(view.get(), name);
    }
    // The click goes to the window at the target's centre, so it reaches whatever item lies there,
    // as a user's click would. The target must not be null.
    void click(QQuickItem* target) {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    QDateTime now = calendar.instant(QDate(2025, 3, 10), QTime(12, 0));
    RemindersImportModel model{[this] { return now; }, [this] { return calendar; }};
    QQmlEngine qml;
    QQuickWindow window;
    // Declared last and so destroyed first, while the window, the engine and the model it uses
    // still exist.
    std::unique_ptr<QQuickItem> view;
};

// As wide as the table is in a main window of 1280: dates of wide weekdays,
// months and hours are shown whole beside a long title.
TEST_F(RemindersReviewTableTest, ADueDateIsNeverCut) {
    view->setWidth(672);
    const QList<QDateTime> dues{calendar.instant(QDate(2025, 9, 24), QTime(10, 0)),
                                calendar.instant(QDate(2025, 12, 27), QTime(12, 58)),
                                calendar.instant(QDate(2025, 5, 28), QTime(22, 44))};
    QList<RemindersFile::Reminder> reminders;
    // The ids r0, r1 and r2 give the row items their names, row_r0 and so on.
    for (int i = 0; i < dues.size(); ++i)
        reminders.append({QStringLiteral("r%1").arg(i), QStringLiteral("eng"),
                          QStringLiteral("Essay on the Reformation in the German cities"),
                          dues.at(i), ReminderKind::paper, std::nullopt, std::nullopt});
    // Replaces the two rows that SetUp() loaded.
    model.load({{QStringLiteral("eng"), QStringLiteral("ENG"), QStringLiteral("English"),
                 QStringLiteral("#397097")}},
               reminders, {}, now);
    for (int i = 0; i < dues.size(); ++i) {
        QQuickItem* row = item(QStringLiteral("row_r%1").arg(i));
        ASSERT_NE(row, nullptr);
        QQuickItem* due = findItem(row, QStringLiteral("dueText"));
        ASSERT_NE(due, nullptr);
        // A Text item reports truncated when it had to shorten what it shows. On failure the
        // message gives the full date.
        EXPECT_FALSE(due->property("truncated").toBool()) << due->property("text").toString().toStdString();
    }
}

// As wide as the table is in the main window of a 1366x768 and a 1920x1080
// screen: the columns beside the title are as wide as their texts, the title
// takes the rest up to the date and is whole when it fits there, and a title
// cut for want of room shows whole on hover. The headings follow the columns
// when the rows change.
TEST_F(RemindersReviewTableTest, ATitleTakesTheRoomTheOtherColumnsLeave) {
    // Three lengths for two widths: the first title fits at both, the second only at the wider
    // one, and the third at neither.
    const QString medium = QStringLiteral("Chemistry quiz on reaction kinetics");
    const QString longer = QStringLiteral("Read chapters four to nine of the organic chemistry "
                                          "textbook, with the worked problems at the end of each");
    const QString endless = longer + QStringLiteral(", then write up the lab report on esterification "
                                                    "and hand in the corrected problem sets from March");
    const QStringList titles{medium, longer, endless};
    QList<RemindersFile::Reminder> reminders;
    for (int i = 0; i < titles.size(); ++i)
        reminders.append({QStringLiteral("r%1").arg(i), QStringLiteral("eng"), titles.at(i),
                          calendar.instant(QDate(2025, 9, 24), QTime(10, 0)), ReminderKind::exam,
                          std::nullopt, std::nullopt});
    model.load({{QStringLiteral("eng"), QStringLiteral("ENG"), QStringLiteral("English"),
                 QStringLiteral("#397097")}},
               reminders, {}, now);
    const struct {
        int width;
        // The titles expected to be shown in full at this width; the others must be cut.
        QStringList whole;
    } cases[] = {{758, {medium}}, {1312, {medium, longer}}};
    // Positions are compared in scene coordinates because headings and cells have different
    // parents, which makes their own x values unrelated.
    const auto left = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).x(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        view->setWidth(c.width);
        window.resize(c.width, 500);
        // Gives the table time to lay itself out at the new width before anything is measured.
        QTest::qWait(50);
        // Pictures are saved only when the variable names a folder, one for each width.
        if (const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS"); !folder.isEmpty())
            window.grabWindow().save(folder + QStringLiteral("/reminders-review-%1.png").arg(c.width));
        for (int i = 0; i < titles.size(); ++i) {
            QQuickItem* row = item(QStringLiteral("row_r%1").arg(i));
            ASSERT_NE(row, nullptr);
            QQuickItem* title = findItem(row, QStringLiteral("reviewTitle"));
            QQuickItem* due = findItem(row, QStringLiteral("dueText"));
            ASSERT_TRUE(title && due);
            SCOPED_TRACE(titles.at(i).toStdString());
            // The title's right edge plus a gap of 12 must meet the date, give or take 1. A title
            // that starts at 100 and is 300 wide needs its date between 411 and 413.
            EXPECT_NEAR(left(title) + title->width() + 12, left(due), 1)
                << "the title column stops short of the date";
            // The category, date and kind take no more than their texts
            // (the headings' included, none of which is wider than 80).
            for (const char* name : {"categoryText", "dueText", "status"}) {
                QQuickItem* cell = findItem(row, QString::fromLatin1(name));
                ASSERT_NE(cell, nullptr);
                // implicitWidth is the width the text asks for. A text of 50 may have a cell of up
                // to 84, since the heading may need 80, and a text of 120 one of up to 124.
                EXPECT_LE(cell->width(), std::max(cell->implicitWidth(), 80.0) + 4) << name;
            }
            for (const auto& [heading, cell] : {std::pair{"titleHeading", "reviewTitle"},
                                                std::pair{"dueHeading", "dueText"},
                                                std::pair{"kindHeading", "status"}}) {
                QQuickItem* above = item(QString::fromLatin1(heading));
                ASSERT_NE(above, nullptr) << heading;
                // Compared exactly and for each row, so the columns must also line up from row to
                // row.
                EXPECT_EQ(left(above), left(findItem(row, QString::fromLatin1(cell))))
                    << heading << " stands off its column";
            }
            EXPECT_EQ(title->property("truncated").toBool(), !c.whole.contains(titles.at(i)));
            // Cutting affects only what is drawn; the property keeps the whole title.
            EXPECT_EQ(title->property("text").toString(), titles.at(i));
        }
    }
    // The endless title, cut at both widths, shows whole on hover.
    QQuickItem* cut = findItem(item(QStringLiteral("row_r2")), QStringLiteral("reviewTitle"));
    // The loop ended at 1312, so the hover is tried at the wider size.
    EXPECT_TRUE(ViewPicture::tipShown(window, cut, endless));
}

TEST_F(RemindersReviewTableTest, TypingATitleKeepsItsEditorOpenAndFocused) {
    QQuickItem* row = item(QStringLiteral("row_essay"));
    ASSERT_NE(row, nullptr);
    click(row);
    EXPECT_EQ(model.editingRow(), QStringLiteral("essay"));
    QQuickItem* field = item(QStringLiteral("titleField"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());

    // Puts the cursor behind "Essay", so the typed letters are appended wherever the cursor was
    // before.
    QTest::keyClick(&window, Qt::Key_End);
    // Sent one key at a time because each may change the model, and a table that rebuilt its row
    // in answer would lose the focus and the letters that follow.
    for (const char key : QByteArrayLiteral(" draft"))
        QTest::keyClick(&window, key);
    EXPECT_EQ(model.rows().first().title, QStringLiteral("Essay draft"));
    // The same pointer shows that the editor was kept, not replaced by a new one with the same
    // text.
    EXPECT_EQ(item(QStringLiteral("titleField")), field);
    EXPECT_TRUE(field->hasActiveFocus());

    QTest::keyClick(&window, Qt::Key_Return); // closes the editor
    EXPECT_EQ(model.editingRow(), std::nullopt);
    // The row can be found under its name again once the editor has closed.
    EXPECT_NE(item(QStringLiteral("row_essay")), nullptr);
}

TEST_F(RemindersReviewTableTest, RemovingTheOpenRowClosesTheEditor) {
    // Opens the row first, so that the removal has an open editor to close.
    click(item(QStringLiteral("row_exam")));
    click(item(QStringLiteral("removeButton")));
    // The model must not go on naming a row that no longer exists.
    EXPECT_EQ(model.editingRow(), std::nullopt);
    ASSERT_EQ(model.rows().size(), 1);
    EXPECT_EQ(model.rows().first().id, QStringLiteral("essay"));
    // The row has to leave the screen as well as the model.
    EXPECT_EQ(item(QStringLiteral("row_exam")), nullptr);
}

} // namespace
