#include "quiz/QuizText.h"
#include "quiz/ReminderIcons.h"

#include "core/Calendar.h"
#include "core/IsoDate.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <vector>

namespace {

QDateTime at(const char* text) {
    return *IsoDate::read(QString::fromLatin1(text));
}

const Calendar& newYork() {
    static const Calendar calendar(QTimeZone("America/New_York"));
    return calendar;
}

QString inNewYork(const QDateTime& date) {
    return QuizText::time(date, newYork());
}

// 2:00 PM in New York.
const char* const twoPm = "2025-03-04T19:00:00Z";

} // namespace

TEST(QuizTextTest, Promise) {
    struct Case {
        qint64 rung;
        QList<qint64> minutes;
        bool pending;
        QString line;
    };
    const std::vector<Case> cases{
        {2,
         {},
         true,
         u"Get it right and you are free until 2:30 PM (25 min buffer, rises to 30)"_qs},
        {6,
         {},
         true,
         u"Get it right and you are free until 3:00 PM (60 min buffer, the ceiling)"_qs},
        {6, {}, false, u"Get it right and you are free until 3:00 PM (60 min buffer)"_qs},
        {2, {}, false, u"Get it right and you are free until 2:25 PM (25 min buffer)"_qs},
        {0,
         {5, 8},
         true,
         u"Get it right and you are free until 2:08 PM (5 min buffer, rises to 8)"_qs},
        {1,
         {5, 8},
         true,
         u"Get it right and you are free until 2:25 PM (8 min buffer, rises to 25)"_qs},
        {6,
         {1, 2, 3, 4, 5, 6, 1500},
         true,
         u"Get it right and you are free until 3:00 PM (1500 min buffer, the ceiling)"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(QuizText::promise(at(twoPm), c.rung, c.minutes, c.pending, inNewYork), c.line);
    }
}

TEST(QuizTextTest, PromiseWithoutAFormatterUsesTheSystemCalendar) {
    const QDateTime now = at(twoPm);
    EXPECT_EQ(QuizText::promise(now, 0, {}, false),
              u"Get it right and you are free until "_qs +
                  QuizText::time(now.addSecs(600), Calendar::system()) + u" (10 min buffer)"_qs);
}

TEST(QuizTextTest, MissAndDroppedLines) {
    EXPECT_EQ(QuizText::missLine(0, {}, true),
              u"Miss it and the buffer stays at 10 min, the floor"_qs);
    EXPECT_EQ(QuizText::missLine(3, {}, true), u"Miss it and the buffer drops to 25 min"_qs);
    EXPECT_EQ(QuizText::missLine(1, {7, 9}, true), u"Miss it and the buffer drops to 7 min"_qs);
    for (qint64 rung = 0; rung <= 6; ++rung)
        EXPECT_EQ(QuizText::missLine(rung, {}, false),
                  u"You still need one right answer to unlock"_qs);

    EXPECT_EQ(QuizText::droppedLine(3, 2, {}), u"Buffer time dropped to 25 min (was 30)"_qs);
    EXPECT_EQ(QuizText::droppedLine(1, 0, {5, 8}), u"Buffer time dropped to 5 min (was 8)"_qs);
    EXPECT_EQ(QuizText::droppedLine(2, 2, {}), std::nullopt);
}

TEST(QuizTextTest, DueLabels) {
    struct Case {
        qint64 seconds;
        const char* plain;
        const char* due;
    };
    const std::vector<Case> cases{
        {-1, "overdue", "overdue"},
        {0, "in 1 min", "due in 0 min"},
        {30, "in 1 min", "due in 0 min"},
        {59 * 60 + 59, "in 59 min", "due in 59 min"},
        {60 * 60, "in 1 h", "due in 1 h 0 min"},
        {3 * 3600 + 5 * 60, "in 3 h", "due in 3 h 5 min"},
        {23 * 3600 + 59 * 60, "in 23 h", "due in 23 h 59 min"},
        {24 * 3600, "in 1 day", "due in 24 h 0 min"},
        {47 * 3600 + 59 * 60, "in 1 day", "due in 47 h 59 min"},
        {48 * 3600, "in 2 days", "due in 48 h 0 min"},
        {50 * 3600, "in 2 days", "due in 50 h 0 min"},
    };
    const QDateTime now = at("2025-03-04T14:00:00Z");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const QDateTime date = now.addSecs(c.seconds);
        EXPECT_EQ(QuizText::dueLabel(date, now, false), QString::fromLatin1(c.plain));
        EXPECT_EQ(QuizText::dueLabel(date, now, true), QString::fromLatin1(c.due));
    }
    // Part of a second late is already overdue.
    EXPECT_EQ(QuizText::dueLabel(now.addMSecs(-1), now, false), u"overdue"_qs);
}

TEST(QuizTextTest, TimesAreUsEnglishWhateverTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Calendar utc(QTimeZone::utc());
    EXPECT_EQ(QuizText::time(at("2025-03-04T00:07:00Z"), utc), u"12:07 AM"_qs);
    EXPECT_EQ(QuizText::time(at("2025-03-04T13:30:00Z"), utc), u"1:30 PM"_qs);
    EXPECT_EQ(QuizText::time(at("2025-03-04T14:05:00Z"), newYork()), u"9:05 AM"_qs);
    EXPECT_EQ(QuizText::dateTime(at("2025-03-04T14:05:00Z"), newYork()),
              u"Tue, Mar 4 \u00B7 9:05 AM"_qs);
    QLocale::setDefault(saved);
}

TEST(QuizTextTest, ComesBack) {
    EXPECT_EQ(QuizText::comesBack(1),
              u"Return continues \u00B7 this card comes back after 1 other"_qs);
    EXPECT_EQ(QuizText::comesBack(2),
              u"Return continues \u00B7 this card comes back after 2 others"_qs);
    EXPECT_EQ(QuizText::comesBack(0),
              u"Return continues \u00B7 this card comes back after 0 others"_qs);
    EXPECT_EQ(QuizText::comesBack(12345),
              u"Return continues \u00B7 this card comes back after 12345 others"_qs);
}

TEST(ReminderIconsTest, OneEmojiPerKind) {
    EXPECT_EQ(ReminderIcons::icon(ReminderKind::quiz), u"\U0001F4DD"_qs);
    EXPECT_EQ(ReminderIcons::icon(ReminderKind::exam), u"\U0001F9EA"_qs);
    EXPECT_EQ(ReminderIcons::icon(ReminderKind::paper), u"\U0001F4C4"_qs);
    EXPECT_EQ(ReminderIcons::icon(ReminderKind::reading), u"\U0001F4D6"_qs);
    EXPECT_EQ(ReminderIcons::icon(ReminderKind::other), u"\U0001F4CC"_qs);
}
