#include "ui/calendar/CalendarRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Blocks kept by their session, as the week grid's day columns keep them.
class CalendarRowsTest : public ::testing::Test {
protected:
    static QVariantMap block(const QString& session, const QString& title, double top) {
        return {{"session", session}, {"title", title}, {"top", top}};
    }
    QStringList shown(const char* role = "title") const {
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values << rows.value(row, role).toString();
        return values;
    }
    int role(const char* name) const { return rows.roleNames().key(name); }

    CalendarRows rows{{"session", "title", "top"}, "session"};
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy changed{&rows, &CalendarRows::dataChanged};
    QSignalSpy inserted{&rows, &CalendarRows::rowsInserted};
    QSignalSpy removed{&rows, &CalendarRows::rowsRemoved};
    QSignalSpy moved{&rows, &CalendarRows::rowsMoved};
};

TEST_F(CalendarRowsTest, ARowShownAgainKeepsItsDelegateAndHearsOnlyOfTheRolesThatChanged) {
    rows.show({block("a", "Maths", 440), block("b", "Essay", 720)});
    EXPECT_EQ(inserted.count(), 1);

    // The next week: the same sessions, b first and renamed.
    changed.clear();
    inserted.clear();
    rows.show({block("b", "Long essay", 300), block("a", "Maths", 440)});
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(changed.count(), 1); // b took a new title and top; a is as it was
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    // Then b moves first: in the order given, as Tab visits them.
    EXPECT_EQ(shown(), QStringList({"Long essay", "Maths"}));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>({role("title"), role("top")}));

    // Shown unchanged: nothing is signalled.
    changed.clear();
    rows.show({block("b", "Long essay", 300), block("a", "Maths", 440)});
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(CalendarRowsTest, NewRowsTakeThePlacesLeftFreeAndOnlyTheDifferenceIsInsertedOrRemoved) {
    rows.show({block("a", "A", 0), block("b", "B", 0), block("c", "C", 0), block("d", "D", 0)});
    inserted.clear();

    // b and d are gone, e and f come: they take b's and d's places.
    rows.show({block("a", "A", 0), block("e", "E", 0), block("c", "C", 0), block("f", "F", 0)});
    EXPECT_EQ(shown(), QStringList({"A", "E", "C", "F"}));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);

    // Fewer: the rows nobody takes go, wherever they are.
    rows.show({block("c", "C", 0), block("x", "X", 0)});
    EXPECT_EQ(shown(), QStringList({"C", "X"}));
    EXPECT_EQ(removed.count(), 2); // two runs: E's place and F's

    // More: the new ones are added at the end; a repeated match keeps one row each.
    rows.show({block("c", "C", 0), block("c", "C again", 0), block("x", "X", 0), block("y", "Y", 0)});
    EXPECT_EQ(shown(), QStringList({"C", "C again", "X", "Y"}));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.back()[1].toInt(), 2);
    EXPECT_EQ(inserted.back()[2].toInt(), 3);

    rows.show({});
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST(CalendarRowsPositionTest, WithoutAMatchRoleRowsAreKeptByPlace) {
    CalendarRows cells({"day", "chips"});
    QAbstractItemModelTester tester(&cells, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QVariantList chips{QVariantMap{{"key", "m@1"}, {"text", "9:00 AM Maths"}}};
    cells.show({QVariantMap{{"day", 1}, {"chips", chips}}, QVariantMap{{"day", 2}}});
    QSignalSpy changed(&cells, &CalendarRows::dataChanged);
    cells.show({QVariantMap{{"day", 2}, {"chips", chips}}, QVariantMap{{"day", 3}}});
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>({cells.roleNames().key("day")}));
    EXPECT_EQ(cells.value(0, "chips"), chips);
    EXPECT_EQ(cells.value(1, "day"), 3);
}

} // namespace
