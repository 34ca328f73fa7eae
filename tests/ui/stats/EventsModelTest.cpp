/*
 * Checks the list behind the event viewer: the text of a row, the order and paging of rows, the
 * kind filter, and what makes an open list read again. The model tests write events through the
 * services' event log and create the model with open(), which reads from the same services. Rows
 * are variant maps with "time", "kind" and "detail" entries, newest first. Time moves by the
 * fixture's clock, so the five-second refresh needs no real wait.
 */
#include "ui/stats/EventsModel.h"

#include "../../services/ServicesFixture.h"
#include "UserLocale.h"
#include "model/Event.h"
#include "store/EventLog.h"
#include "ui/stats/EventRows.h"

#include <gtest/gtest.h>

namespace {

// Given to the model in open(), so the clock times expected do not depend on the zone of the
// machine.
const QTimeZone berlinZone("Europe/Berlin");

class EventsModelTest : public ::testing::Test {
protected:
    ServicesFixture fixture;
    // Bound to the fixture, so it must be declared after it; the model comes last and is destroyed
    // before the services it uses.
    AppServices& services = *fixture.services;
    std::unique_ptr<EventsModel> model;

    void open() {
        model = std::make_unique<EventsModel>(services);
        model->setZone(berlinZone);
    }
    Event* log(EventKind kind, const QDateTime& at, const EventPayload& payload = {},
               const std::optional<QString>& reason = std::nullopt) {
        return services.events().append(kind, reason, payload, at);
    }
    // An unknown key reads as empty text, not as a failure. The row itself must exist, so check
    // the size first.
    QString column(int row, const char* name) const {
        return model->rows().at(row).toMap().value(QString::fromLatin1(name)).toString();
    }
};

TEST(EventRows, PayloadsReadAsOneLineOfText) {
    struct Case {
        std::optional<QString> reason;
        EventPayload payload;
        const char* detail;
    };
    const QDateTime from(QDate(2025, 3, 10), QTime(20, 5), Qt::UTC);
    // The reason comes first, joined to the payload by a dot, and an empty reason counts as none.
    // Argument order is not text order: block("evening", 2, overridden, 25, 12) reads "12/25 min",
    // and the card "14" of "greek" reads "greek/14".
    const QList<Case> cases{
        {std::nullopt, EventPayload(), ""},
        {QStringLiteral("tired"), EventPayload(), "tired"},
        {QStringLiteral(""), EventPayload(), ""},
        {QStringLiteral("no questions"), EventPayload::minutes(15), "no questions · 15 min"},
        {std::nullopt, EventPayload::cardAnswered("14", "greek", ReviewResult::missed, 5230, ReviewContext::interrupt),
         "greek/14 missed in 5230 ms (interrupt)"},
        {std::nullopt, EventPayload::cardAnswered("2", "latin", ReviewResult::correct, 800, ReviewContext::manual),
         "latin/2 correct in 800 ms (manual)"},
        {std::nullopt, EventPayload::block("evening", 2, BlockOutcome::overridden, 25, 12),
         "session evening block 2 overridden 12/25 min"},
        {std::nullopt, EventPayload::block("evening", 0, BlockOutcome::expired, 25, 0),
         "session evening block 0 expired 0/25 min"},
        {std::nullopt, EventPayload::deckImported("greek", 3, 0), "greek: 3 added, 0 updated"},
        {std::nullopt, EventPayload::reminder("r1"), "reminder r1"},
        {std::nullopt, EventPayload::session("s@1"), "session s@1"},
    };
    const LocalFormat english{QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const Case& c : cases)
        EXPECT_EQ(EventRows::detail(c.reason, c.payload, Calendar(berlinZone), english),
                  QString::fromUtf8(c.detail))
            << c.detail;
}

TEST_F(EventsModelTest, AnEmptyLogShowsNoRows) {
    open();
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_EQ(model->countText(), "0 most recent");
    EXPECT_FALSE(model->hasOlder());
}

TEST_F(EventsModelTest, RowsShowTimeKindAndDetailNewestFirstUnknownKindsIncluded) {
    log(EventKind::statsReset, fixture.at(8, 0));
    Event* odd = log(EventKind::appLaunched, fixture.at(8, 30), {}, QStringLiteral("why"));
    // A kind and a payload that cannot be read: the row must stay, with the raw kind as its text
    // and the reason alone as its detail.
    odd->setKindRaw(QStringLiteral("futureKind"));
    odd->setPayload("not json");
    services.context().save();
    open();
    ASSERT_EQ(model->rows().size(), 2);
    EXPECT_EQ(column(0, "kind"), "futureKind");
    EXPECT_EQ(column(0, "detail"), "why");
    EXPECT_EQ(column(1, "kind"), "statsReset");
    EXPECT_EQ(column(1, "detail"), "");
    EXPECT_EQ(column(1, "time"), inUserLocale("Mar 10, 2025, 8:00:00\u202FAM", "10. März 2025, 08:00:00"));
}

// The viewer writes times as the user's locale does: its date, and its clock.
TEST_F(EventsModelTest, TimesFollowTheUsersLocale) {
    // Quit at 8:00:09, logged four hours later at 12:00:09, with a gap of 3 h 35 min that ends at
    // 11:35:09. The detail leaves the seconds out.
    const QDateTime quit = fixture.at(8, 0).addSecs(9);
    log(EventKind::appNotRunning, quit.addSecs(4 * 3600),
        EventPayload::appNotRunning(quit, quit.addSecs(3 * 3600 + 35 * 60)));
    services.context().save();
    struct Case {
        QLocale locale;
        const char* time;
        const char* detail;
    };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), "Mar 10, 2025, 12:00:09\u202FPM",
                               "not running 8:00\u202FAM → 11:35\u202FAM"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "10. März 2025, 12:00:09",
                               "not running 08:00 → 11:35"},
                          Case{QLocale(QLocale::English, QLocale::UnitedKingdom), "10 Mar 2025, 12:00:09",
                               "not running 08:00 → 11:35"}}) {
        // Made before open() and kept to the end of the round, so the rows are both written and
        // read under this locale.
        const LocalFormat::Pin pin(c.locale);
        open();
        ASSERT_EQ(model->rows().size(), 1);
        EXPECT_EQ(column(0, "time"), QString::fromUtf8(c.time)) << qPrintable(c.locale.name());
        EXPECT_EQ(column(0, "detail"), QString::fromUtf8(c.detail));
    }
}

TEST_F(EventsModelTest, PagesHoldTwoHundredAndTiesAtTheCutStayTogether) {
    // One below the page size, the size itself and one above; just the last leaves an older page,
    // holding event 0.
    for (const int count : {199, 200, 201}) {
        SCOPED_TRACE(count);
        services.context().removeAll(Event::schema());
        for (int i = 0; i < count; ++i)
            log(EventKind::escHold, fixture.at(0, 0).addSecs(i), {}, QString::number(i));
        services.context().save();
        open();
        EXPECT_EQ(model->rows().size(), std::min(count, 200));
        EXPECT_EQ(column(0, "detail"), QString::number(count - 1));
        EXPECT_EQ(model->hasOlder(), count == 201);
        if (count == 201) {
            model->olderPage();
            ASSERT_EQ(model->rows().size(), 1);
            EXPECT_EQ(column(0, "detail"), "0"); // the oldest, left out of the first page
            EXPECT_TRUE(model->hasNewer());
            model->newerPage();
            EXPECT_EQ(model->rows().size(), 200);
        }
    }

    // Three events share the time where the first page is cut.
    services.context().removeAll(Event::schema());
    // Events 48 to 52 all get second 50. Newest first, a cut after 200 of the 250 falls between
    // events 50 and 49, inside that tie, so paging by time alone could drop or repeat some.
    for (int i = 0; i < 250; ++i)
        log(EventKind::escHold, fixture.at(0, 0).addSecs(i >= 48 && i <= 52 ? 50 : i), {}, QString::number(i));
    services.context().save();
    open();
    QSet<QString> seen;
    int shown = 0;
    while (true) {
        for (const QVariant& row : model->rows())
            seen.insert(row.toMap().value("detail").toString());
        shown += int(model->rows().size());
        if (!model->hasOlder())
            break;
        model->olderPage();
    }
    // The sum finds lost rows and the set finds repeated ones: 250 rows with 250 different details
    // means each event was shown once.
    EXPECT_EQ(shown, 250);
    EXPECT_EQ(seen.size(), 250);
}

TEST_F(EventsModelTest, AKindFilterShowsOnlyThatKindFromTheNewest) {
    for (int i = 0; i < 300; ++i)
        log(i % 3 == 0 ? EventKind::override : EventKind::pause, fixture.at(0, 0).addSecs(i));
    services.context().save();
    open();
    // Leaves the first page on purpose, so that page 0 below proves the filter went back to the
    // newest.
    model->olderPage();
    model->setKind(QStringLiteral("override"));
    EXPECT_EQ(model->page(), 0);
    ASSERT_EQ(model->rows().size(), 100);
    for (const QVariant& row : model->rows())
        EXPECT_EQ(row.toMap().value("kind").toString(), "override");
    EXPECT_FALSE(model->hasOlder());
    EXPECT_TRUE(model->kinds().contains("statsReset"));
}

TEST_F(EventsModelTest, KeepsCurrentAfterSavesAndEveryFiveSeconds) {
    log(EventKind::pause, fixture.at(8, 0));
    services.context().save();
    open();
    log(EventKind::override, fixture.at(8, 30));
    EXPECT_EQ(model->rows().size(), 1); // not saved yet
    services.context().save();
    ASSERT_EQ(model->rows().size(), 2);
    EXPECT_EQ(column(0, "kind"), "override");

    // A change no save announces shows with the next tick.
    services.context().fetch<Event>().front()->setKindRaw(QStringLiteral("renamed"));
    fixture.platform.clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(column(1, "kind"), "renamed");
}

TEST_F(EventsModelTest, AFailedReadShowsAnEmptyTable) {
    log(EventKind::pause, fixture.at(8, 0));
    services.context().save();
    open();
    // Fails one read and no more. The row shown before must go, not stay as if it were current.
    services.context().failNextFetch(StoreError::store(StoreError::injectedFailure, "gone"));
    model->reload();
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_EQ(model->countText(), "0 most recent");
}

} // namespace
