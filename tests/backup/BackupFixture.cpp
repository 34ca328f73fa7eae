/*
 * Fills an open store with a connected set of records for the backup tests. Times are offsets from
 * one moment, so apart from the random event ids two fills give the same data. Records are
 * created, inserted and then linked, with categories before the reminders that use them, and one
 * save at the end writes what is pending. Some values go in through raw setters, because the typed
 * constructors could not express an unknown kind or a broken payload. The notes, counts and order
 * expected by the round-trip tests depend on these values, so a change here has to be matched
 * there.
 */
#include "BackupFixture.h"

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Block.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Category.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/Event.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "model/Reminder.h"
#include "model/ReviewLog.h"
#include "model/ScheduledSession.h"
#include "model/SessionTemplate.h"
#include "model/Unit.h"

#include <QUuid>

void fillEveryRecordType(ModelContext& context, EventLog& events) {
    // Noon UTC on 3 March 2025, so an offset of -3600 seconds below means 11:00 that day.
    const QDateTime t0 = utc(2025, 3, 3);
    AppSettings* settings = TessilorStore::settings(context);
    settings->setBackupReminderDays(5);
    AppState* state = TessilorStore::appState(context);
    state->setTierIndex(4);
    state->setNextInterruptAt(t0.addSecs(600));
    state->setLastHeartbeatAt(t0.addSecs(-60));
    // A card key is the length of the deck id, a colon, the deck id, a slash and the card id:
    // "latin" has five letters, which gives 5:latin/c2.
    state->setRecentlyAskedKeys({QStringLiteral("5:latin/c2")});

    auto* latin = new Deck(QStringLiteral("latin"), QStringLiteral("Latin"), QStringLiteral("vocab"),
                           QStringLiteral("Week"), QStringLiteral("Gentium"), 2, 1.5, true,
                           AnswerMode::multipleChoice, t0);
    context.insert(latin);
    latin->setGroups({{QStringLiteral("Start"), {1, 2}}});
    // Index 2 is there twice with different labels; a restore has to keep both and say so in a
    // note.
    for (const auto& [index, label] :
         QList<QPair<qint64, QString>>{{1, "Week 1"}, {2, "Week 2"}, {2, "Week 2 again"}, {3, "Week 3"}})
        latin->addUnit(new Unit(index, label, UnitStatus::future));
    latin->setCurrentUnit(2, t0);
    // This card has its optional parts filled in, while c2 below leaves them out, so both forms go
    // through the backup.
    auto* c1 = new Card(QStringLiteral("latin"), QStringLiteral("c1"), 1, QStringLiteral("amo"),
                        {QStringLiteral("I love"), QStringLiteral("love")},
                        QStringList{QStringLiteral("I see")}, QStringLiteral("verb"),
                        {QStringLiteral("verbs")});
    latin->addCard(c1);
    // The counts agree with each other: 3 seen is 2 correct plus 1 missed. The last correct answer
    // at 11:59 is later than the miss at 11:00, which fits a streak of 1.
    c1->setSeen(3);
    c1->setCorrect(2);
    c1->setMissed(1);
    c1->setStreak(1);
    c1->setLastMissedAt(t0.addSecs(-3600));
    c1->setLastCorrectAt(t0.addSecs(-60));
    // The last value is the same moment as the last correct answer above. The fractions 4.5 and
    // 5.25 have exact binary forms, so they can be compared with equality after a trip through
    // JSON.
    FSRSState fsrs{QStringLiteral("review"), t0.addDays(3), 4.5, 5.25, 1, 3, 3, 1, t0.addSecs(-60)};
    c1->setFsrs(fsrs);
    // The empty answer list is deliberate: the restore is expected to keep the card and report it.
    auto* c2 = new Card(QStringLiteral("latin"), QStringLiteral("c2"), 2, QStringLiteral("video"),
                        {}, std::nullopt, std::nullopt, {});
    latin->addCard(c2);

    // The current unit is 7 although only unit 1 is added, and there are no cards. Each of the two
    // oddities leads to a note of its own.
    auto* empty = new Deck(QStringLiteral("empty"), QStringLiteral("Empty"), QString(),
                           QStringLiteral("Chapter"), std::nullopt, 7, 1.0, false,
                           AnswerMode::typed, t0);
    context.insert(empty);
    empty->addUnit(new Unit(1, QStringLiteral("Chapter 1"), UnitStatus::done));

    // Matches the card's last miss in time, and is tied to the card both by its key and by the
    // link set below.
    auto* review = new ReviewLog(c1->key(), t0.addSecs(-3600), ReviewResult::missed, 2100,
                                 ReviewContext::interrupt);
    context.insert(review);
    review->setCard(c1);
    // The key follows the usual form, with 9 letters in "gone-deck", but no such deck exists, so
    // the log has no card to link to.
    context.insert(new ReviewLog(QStringLiteral("9:gone-deck/x"), t0.addSecs(-7200),
                                 ReviewResult::correct, 900, ReviewContext::manual));

    // The same answer as the first review log, with equal result, duration, context and time.
    events.append(EventKind::cardAnswered, std::nullopt,
                  EventPayload::cardAnswered(QStringLiteral("c1"), QStringLiteral("latin"),
                                             ReviewResult::missed, 2100, ReviewContext::interrupt),
                  t0.addSecs(-3600));
    events.append(EventKind::sabbathGrace, QStringLiteral("a walk"), EventPayload::minutes(15),
                  t0.addSecs(-1800));
    auto* future = new Event(QUuid::createUuid(), t0.addSecs(-900), EventKind::appLaunched,
                             std::nullopt, EventPayload());
    // The constructor takes only a known kind, so the event is built as another kind and its raw
    // name is replaced afterwards.
    future->setKindRaw(QStringLiteral("focusMode"));
    future->setPayload(QByteArrayLiteral("{\"focus\":{\"level\":2}}"));
    context.insert(future);
    auto* damaged = new Event(QUuid::createUuid(), t0.addSecs(-800), EventKind::escHold,
                              std::nullopt, EventPayload());
    // The bytes are not JSON at all, so they can only come back unchanged if they are carried over
    // without being understood.
    damaged->setPayload(QByteArrayLiteral("not json"));
    context.insert(damaged);

    auto* work = new SessionTemplate(QStringLiteral("t1"), QStringLiteral("Morning"));
    context.insert(work);
    work->addBlock(new Block(0, QStringLiteral("Read"), QStringLiteral("reading"), BlockKind::work,
                             25, QStringLiteral("chapter 4"), {QStringLiteral("org.gnome.Evince")},
                             {QStringLiteral("wikipedia.org")}));
    work->addBlock(new Block(1, QStringLiteral("Break"), QStringLiteral("rest"), BlockKind::rest, 5,
                             std::nullopt, {}, {}));
    // Refers to the template by its id "t1" and not by a pointer.
    auto* session = new ScheduledSession(QStringLiteral("s1"), QStringLiteral("t1"), t0);
    context.insert(session);
    session->setRecurrenceFrequencyRaw(QStringLiteral("weekly"));
    session->setRecurrenceWeekdays({2, 4});
    session->setRecurrenceStart(t0);
    session->setStatus(SessionStatus::completed);
    session->setStartedAt(t0);
    // Two is the number of blocks in the template, in keeping with the completed status.
    session->setBlockProgress(2);
    auto* carried = new BlockRecord(0, QStringLiteral("reading"), 25, 24, BlockOutcome::completed);
    context.insert(carried);
    // This record hangs on the session itself, while the one further down is tied to an occurrence
    // by its key. A backup has to carry both forms.
    carried->setSession(session);

    // An occurrence key is the session id, an @ and the start in seconds since 1970: here
    // s1@1741003200.
    const QString key = QStringLiteral("s1@%1").arg(t0.toSecsSinceEpoch());
    auto* occurrence = new OccurrenceRecord(key, QStringLiteral("s1"), t0, t0.addSecs(300));
    context.insert(occurrence);
    occurrence->setStatus(SessionStatus::paused);
    occurrence->setPausedAt(t0.addSecs(900));
    occurrence->setPauseReason(QStringLiteral("phone"));
    // Half a second is included, so a backup that cut this to whole seconds would be noticed.
    occurrence->setPausedSeconds(42.5);
    occurrence->setResets(1);
    occurrence->setBlocksSnapshot(QByteArrayLiteral("[{\"minutes\":25}]"));
    auto* ran = new BlockRecord(0, QStringLiteral("reading"), 25, 25, BlockOutcome::overridden);
    // Uses the key built above, so record and occurrence belong together only as long as the two
    // strings are equal.
    ran->setOccurrenceID(key);
    ran->setKindRaw(QStringLiteral("work"));
    ran->setRecordedAt(t0.addSecs(1500));
    context.insert(ran);
    // This id is made up and does not encode the start, unlike the key above. The occurrence of 10
    // March at 12:00 is moved to 13:00.
    auto* moved = new OccurrenceOverride(QStringLiteral("s1@1"), QStringLiteral("s1"), t0.addDays(7));
    moved->setNewStart(t0.addDays(7).addSecs(3600));
    moved->setName(QStringLiteral("Late start"));
    context.insert(moved);

    auto* draft = new DeckDraft(QStringLiteral("d1"), QStringLiteral("Greek"), QStringLiteral("Unit"),
                                AnswerMode::typed, 2, QStringLiteral("latin"), t0);
    draft->setFileData(QByteArrayLiteral("{\"id\":\"greek\"}"));
    draft->setPasted(QStringLiteral("pasted text"));
    draft->setAttempts(1);
    context.insert(draft);

    auto* course = new Category(QStringLiteral("bio"), QStringLiteral("BIO"), QStringLiteral("Biology"),
                                QStringLiteral("#397097"));
    context.insert(course);
    // This reminder has a category, notes, a lead time and an acknowledgement; the second one has
    // none of these, so their absence is carried too.
    auto* exam = new Reminder(QStringLiteral("r1"), QStringLiteral("Midterm"), t0.addDays(10),
                              ReminderKind::exam);
    context.insert(exam);
    exam->setCategory(course);
    exam->setNotes(QStringLiteral("room 4"));
    exam->setLockLeadHours(48);
    exam->setAcknowledged({t0.addSecs(-86400)});
    context.insert(new Reminder(QStringLiteral("r2"), QStringLiteral("Read"), t0.addDays(2),
                                ReminderKind::reading));
    context.save();
}
