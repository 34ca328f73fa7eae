/*
 * Takes a backup of one store, restores it into another and compares the backups of both, which
 * covers writer, file format and restorer together. Both backups are stamped with the same fixed
 * time, so only real differences in content show. The restore has a time of its own, by which the
 * events it logs can be told from those it brought back. Further tests cover repeated ids, a
 * second restore, units and colours worked out for decks, and restores that fail and must leave
 * nothing behind.
 */
#include "BackupFixture.h"

#include "backup/BackupRestorer.h"
#include "backup/BackupWriter.h"
#include "core/DecodingError.h"
#include "formats/UnsupportedVersionError.h"
#include "model/AppState.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/Unit.h"
#include "model/ReviewLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QDateTime backupTime = utc(2025, 3, 4, 9, 5);
// Later than every event time in the fixture, so no event from the backup can be mistaken for one
// logged by the restore.
const QDateTime restoreTime = utc(2025, 3, 5);

// The restore logs one deckImported per deck it brings back; those are the
// only events a restored store adds.
BackupFile withoutRestoreEvents(BackupFile backup) {
    // Both kind and time have to match, so a deckImported event that was already in the backup
    // would stay. The argument is a copy, and the caller's backup keeps its events.
    backup.events.removeIf([](const BackupFile::EventEntry& e) {
        return e.kind == QLatin1String("deckImported") && e.timestamp == restoreTime;
    });
    return backup;
}

TEST(BackupRoundTrip, EveryRecordTypeAndAwkwardCaseComesBackAsItWas) {
    BackupStore original;
    fillEveryRecordType(*original.context, original.events);
    BackupWriter writer(*original.context, original.events);
    // Uses the same time as the write below; otherwise the two would differ in their creation time
    // alone.
    const BackupFile before = writer.makeBackup(backupTime);
    const QString path = writer.write(backupTime, original.folder());
    // Settles that the file itself loses nothing, so a difference found later comes from the
    // restore.
    EXPECT_EQ(BackupFile::read(path), before);

    BackupStore restored;
    QList<double> progress;
    const QStringList notes = BackupRestorer::restoreFile(
        path, *restored.context, restored.events, restoreTime,
        [&progress](double share) { progress.append(share); });

    const BackupFile after =
        BackupWriter(*restored.context, restored.events).makeBackup(backupTime);
    EXPECT_EQ(withoutRestoreEvents(after), before);
    EXPECT_EQ(after.events.size(), before.events.size() + 2); // two decks, two deckImported

    // The order is part of the check: the notes on Empty come first, although Latin was inserted
    // first.
    EXPECT_EQ(notes, (QStringList{
                         "Deck \"Empty\" has no cards; it is restored empty.",
                         "Deck \"Empty\": current unit 7 names no unit; it is kept as it was.",
                         "Deck \"Latin\": unit 2 is listed more than once; each is restored.",
                         "Deck \"Latin\": card \"c2\" has no answer; it is restored without one.",
                     }));
    ASSERT_FALSE(progress.isEmpty());
    // The share may stay the same between two calls but must not fall, and it ends at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
    // The restore has saved its own work, so the caller need not save after it.
    EXPECT_FALSE(restored.context->hasChanges());
}

TEST(BackupRoundTrip, ReviewLogsFindTheirCardsAgainByKey) {
    BackupStore original;
    fillEveryRecordType(*original.context, original.events);
    const BackupFile backup =
        BackupWriter(*original.context, original.events).makeBackup(backupTime);

    BackupStore restored;
    BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime);
    // Sorted by time, the log without a card (10:00) comes before the one for c1 (11:00), and the
    // indexes below rely on that.
    const QList<ReviewLog*> logs =
        restored.context->fetch<ReviewLog>(FetchRequest().sortedBy(QStringLiteral("timestamp")));
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0]->card(), nullptr); // its card is in no deck of the backup
    ASSERT_NE(logs[1]->card(), nullptr);
    EXPECT_EQ(logs[1]->card()->cardID(), QStringLiteral("c1"));
    // The link is checked from the card's side too, where the log must appear just once.
    EXPECT_EQ(logs[1]->card()->reviews().size(), 1);
}

TEST(BackupRoundTrip, RepeatedEventIdsGetNewOnesAndTheFirstKeepsItsOwn) {
    BackupStore original;
    // The store is still empty, so the six events added below are the only ones in the backup.
    BackupFile backup = BackupWriter(*original.context, original.events).makeBackup(backupTime);
    const QString x = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000F");
    const QString y = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
    // Entries 2, 4 and 5 repeat an earlier id, the last of them only in lower case, which makes
    // the 3 in the note. "not an id" repeats nothing and is not counted, yet it needs a new id as
    // well.
    const QStringList ids{x, y, x, "not an id", x, y.toLower()};
    // The reason holds the position in the list, so a row can be found again after its id has
    // changed.
    for (qsizetype i = 0; i < ids.size(); ++i)
        backup.events.append(BackupFile::EventEntry::fromStored(
            ids[i], backupTime.addSecs(i), "escHold", QString::number(i), EventPayload().encoded()));

    BackupStore restored;
    const QStringList notes =
        BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime);
    EXPECT_TRUE(notes.contains("3 events shared an id with an earlier one and got new ids."))
        << notes.join('\n').toStdString();
    const QList<QList<QVariant>> rows = restored.context->fetchValues(
        Event::schema(), {}, {QStringLiteral("reason"), QStringLiteral("id")});
    QHash<QString, QString> idOfReason;
    // Upper case on this side makes the comparison independent of how the store spells an id.
    for (const QList<QVariant>& row : rows)
        idOfReason.insert(row[0].toString(), row[1].toString().toUpper());
    // Six rows for six entries: no event was dropped, and with no decks in the backup no
    // deckImported was added.
    ASSERT_EQ(idOfReason.size(), ids.size());
    EXPECT_EQ(idOfReason["0"], x);
    EXPECT_EQ(idOfReason["1"], y);
    // A set drops repeats, so a size of 6 means that the new ids differ from each other and from
    // the two that were kept.
    EXPECT_EQ(QSet<QString>(idOfReason.cbegin(), idOfReason.cend()).size(), ids.size());
}

TEST(BackupRoundTrip, RestoringTwiceAddsTheAnswersAgainButNothingElse) {
    BackupStore original;
    fillEveryRecordType(*original.context, original.events);
    const BackupFile backup =
        BackupWriter(*original.context, original.events).makeBackup(backupTime);

    BackupStore restored;
    BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime);
    BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime);
    const BackupFile after =
        BackupWriter(*restored.context, restored.events).makeBackup(backupTime);
    // Each of the two restores adds the fixture's two logs, so there are four.
    EXPECT_EQ(after.reviewLogs.size(), 2 * backup.reviewLogs.size());
    // The backup's events are the stored ones; only the imports add more.
    EXPECT_EQ(after.events.size(), backup.events.size() + 4);
    // Equality also covers the unit listed twice in Latin: the second restore replaces the units
    // and does not pile them up.
    EXPECT_EQ(after.decks, backup.decks);
    EXPECT_EQ(after.reminders, backup.reminders);
    EXPECT_EQ(after.occurrences, backup.occurrences);
    EXPECT_EQ(after.overrides, backup.overrides);
    EXPECT_EQ(after.drafts, backup.drafts);
}

// A deck file need not declare its units: the deck gets every unit its cards
// name, labelled as the deck parser labels them, so a card in a later unit
// waits for it instead of being asked at once.
TEST(BackupRoundTrip, ADeckGetsTheUnitsItsCardsNameLabelledAsTheParserLabelsThem) {
    // Builds a deck with one card per entry of cardUnits. The card ids count up from the deck id,
    // as in undeclared0 and undeclared1, so cards in the same unit still differ. An empty optional
    // for units means that the file declares none.
    const auto entry = [](const QString& id, const QString& unitLabel,
                          std::optional<QList<DeckFile::Unit>> units, QList<qint64> cardUnits,
                          qint64 current) {
        BackupFile::Deck deck;
        deck.file.id = id;
        deck.file.name = id;
        deck.file.unitLabel = unitLabel;
        deck.file.units = std::move(units);
        for (const qint64 unit : cardUnits)
            deck.file.cards.append({id + QString::number(deck.file.cards.size()), unit, QStringLiteral("p"),
                                    QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt});
        deck.currentUnit = current;
        return deck;
    };
    BackupFile backup;
    backup.createdAt = backupTime;
    // The first deck names its units only through its cards, out of order and with 5 twice. The
    // second declares 4 and 2, while a card adds 7. The spaces around the labels are there to be
    // trimmed.
    backup.decks = {
        entry(QStringLiteral("undeclared"), QStringLiteral(" Week "), std::nullopt, {5, 1, 3, 5}, 3),
        entry(QStringLiteral("partly"), QStringLiteral("Chapter"),
              QList<DeckFile::Unit>{{4, QStringLiteral(" Four ")}, {2, QStringLiteral("  ")}},
              {7, 2}, 2),
    };
    BackupStore restored;
    BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime);

    using Units = QList<std::tuple<qint64, QString, UnitStatus>>;
    const auto unitsOf = [&](const QString& id) {
        Units units;
        for (const Unit* unit : TessilorStore::deck(id, *restored.context)->sortedUnits())
            units.append({unit->index(), unit->label(), unit->status()});
        return units;
    };
    // The units are sorted and 5 appears once. With 3 as the current unit, the one before it is
    // done and the one after it still to come. " Week " is trimmed before the number is added.
    EXPECT_EQ(unitsOf(QStringLiteral("undeclared")),
              (Units{{1, "Week 1", UnitStatus::done},
                     {3, "Week 3", UnitStatus::inProgress},
                     {5, "Week 5", UnitStatus::future}}));
    // Unit 2 was declared with a blank label and so falls back to the unit word and its number; "
    // Four " keeps its own text without the spaces. Unit 7 comes from a card alone.
    EXPECT_EQ(unitsOf(QStringLiteral("partly")),
              (Units{{2, "Chapter 2", UnitStatus::inProgress},
                     {4, "Four", UnitStatus::future},
                     {7, "Chapter 7", UnitStatus::future}}));
}

// A backup carries no colours: new decks take the colours in turn, counting
// the decks already there; a deck that was there keeps its own.
TEST(BackupRoundTrip, NewDecksTakeTheColoursInTurnAndAStoredDeckKeepsItsOwn) {
    BackupStore restored;
    auto* stored = new Deck(QStringLiteral("old"), QStringLiteral("old"), QString(), QStringLiteral("Unit"),
                            std::nullopt, 1, 1.0, true, AnswerMode::typed, backupTime);
    // Set and saved before the restore, so the deck counts as one that was already there.
    stored->setColorHex(QStringLiteral("#123456"));
    restored.context->insert(stored);
    restored.context->save();

    BackupFile backup;
    backup.createdAt = backupTime;
    // "old" stands between new decks, so the restore meets a stored deck while it is handing out
    // colours.
    for (const char* id : {"a", "old", "b", "c", "d"}) {
        BackupFile::Deck deck;
        deck.file.id = QString::fromLatin1(id);
        deck.file.name = deck.file.id;
        deck.file.unitLabel = QStringLiteral("Unit");
        deck.file.cards.append({QStringLiteral("c1"), 1, QStringLiteral("p"), QStringLiteral("a"),
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        deck.currentUnit = 1;
        backup.decks.append(deck);
    }
    BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime);

    QHash<QString, QString> colours;
    for (const Deck* deck : restored.context->fetch<Deck>())
        colours.insert(deck->id(), deck->colorHex());
    // The four new decks get four different colours in the order of the backup, and "old" is left
    // as it was.
    EXPECT_EQ(colours, (QHash<QString, QString>{{"old", "#123456"},
                                                {"a", "#BA4949"},
                                                {"b", "#38858A"},
                                                {"c", "#B07A2A"},
                                                {"d", "#397097"}}));
}

TEST(BackupRoundTrip, AFailingRestoreChangesNothing) {
    BackupStore original;
    fillEveryRecordType(*original.context, original.events);
    const BackupFile backup =
        BackupWriter(*original.context, original.events).makeBackup(backupTime);

    BackupStore restored;
    // Differs from the tier 4 in the backup, so the check at the end can tell whether the restored
    // state was taken back.
    TessilorStore::appState(*restored.context)->setTierIndex(2);
    // Has to come before the failure is armed, or this save would use it up and the restore would
    // go through.
    restored.context->save();
    restored.context->failNextSave(StoreError::store(StoreError::invalidRecord, "disk full"));
    EXPECT_THROW(BackupRestorer::restore(backup, *restored.context, restored.events, restoreTime),
                 StoreError);
    // The changes were thrown away and not just left unsaved; otherwise the next save on this
    // context would still write them.
    EXPECT_FALSE(restored.context->hasChanges());
    const BackupFile after =
        BackupWriter(*restored.context, restored.events).makeBackup(backupTime);
    EXPECT_TRUE(after.decks.isEmpty());
    EXPECT_TRUE(after.reviewLogs.isEmpty());
    EXPECT_TRUE(after.events.isEmpty());
    EXPECT_EQ(after.state.tier, 2);
}

TEST(BackupRoundTrip, DamagedOrUnsupportedFilesAreRefusedWithTheirPlace) {
    BackupStore original;
    fillEveryRecordType(*original.context, original.events);
    QJsonObject json =
        BackupWriter(*original.context, original.events).makeBackup(backupTime).toJson();

    BackupStore restored;
    // Goes through a real file, as the decoding is part of what is tested. An exception from the
    // restore passes through to the caller.
    const auto restoreText = [&](const QJsonObject& document) {
        const QString path = restored.dir.filePath(QStringLiteral("backup.json"));
        QFile file(path);
        // Every case uses the same path, so a longer document from the case before must not leave
        // its tail behind.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QJsonDocument(document).toJson());
        // Closed before the restore opens the same path, so that no bytes are still waiting in the
        // buffer.
        file.close();
        BackupRestorer::restoreFile(path, *restored.context, restored.events, restoreTime);
    };
    QJsonObject wrongDate = json;
    // Qt's JSON values are copies, so the changed log is put back into the array and the array
    // into the document; without both steps the file would hold the old date.
    QJsonArray logs = wrongDate[QStringLiteral("reviewLogs")].toArray();
    QJsonObject log = logs[1].toObject();
    log[QStringLiteral("timestamp")] = QStringLiteral("yesterday");
    logs[1] = log;
    wrongDate[QStringLiteral("reviewLogs")] = logs;
    try {
        // A restore that goes through is recorded as a failure without ending the test, so the
        // remaining cases still run.
        restoreText(wrongDate);
        ADD_FAILURE() << "a damaged file was restored";
    } catch (const DecodingError& error) {
        // Positions count from 0, so the second log is reviewLogs[1].
        EXPECT_EQ(error.codingPath(), QStringLiteral("reviewLogs[1].timestamp"));
    }

    // A repeated id is refused by name and place before anything is written.
    for (const QString& list : {QStringLiteral("occurrences"), QStringLiteral("overrides"),
                               QStringLiteral("drafts")}) {
        // Starts again from the intact document, so each round has just one fault.
        QJsonObject repeated = json;
        QJsonArray entries = repeated[list].toArray();
        // Stops the test if the list is empty, as there would be no entry to repeat.
        ASSERT_FALSE(entries.isEmpty()) << list.toStdString();
        entries.append(entries[0]);
        repeated[list] = entries;
        const QString id = entries[0].toObject()[QStringLiteral("id")].toString();
        try {
            restoreText(repeated);
            ADD_FAILURE() << "a repeated id in " << list.toStdString() << " was restored";
        } catch (const DecodingError& error) {
            // The error points at the later of the two entries, here the last one, and its text
            // names the first. With one occurrence in the fixture, that is occurrences[1].id, also
            // at occurrences[0].
            EXPECT_EQ(error.codingPath(), QStringLiteral("%1[%2].id").arg(list).arg(entries.size() - 1));
            EXPECT_EQ(error.description(), QStringLiteral("The id “%1” appears twice in the backup, "
                                                          "also at %2[0]")
                                               .arg(id, list));
        }
    }

    QJsonObject newer = json;
    // One above the highest version that can be read. The rest of the document is intact, so the
    // refusal rests on the number alone.
    newer[QStringLiteral("version")] = 3;
    try {
        restoreText(newer);
        ADD_FAILURE() << "a version-3 file was restored";
    } catch (const UnsupportedVersionError& error) {
        EXPECT_EQ(error.errorDescription(),
                  QStringLiteral("Unsupported backup.json version 3; this app reads versions 1 and 2."));
    }
    // The same store was used for all five refused files, so anything left over from one of them
    // would show here.
    EXPECT_FALSE(restored.context->hasChanges());
    EXPECT_TRUE(TessilorStore::decks(*restored.context).isEmpty());
}

} // namespace
