/*
 * Checks the Deck and Unit records: their starting values, how the current unit sets the status of
 * the units, how units are sorted and grouped, and what saving and deleting do to everything
 * linked to a deck. Tests of pure logic build decks outside a context with deckWithUnits, while
 * the others save to a TempStore and read through a new context. Units have two orders, the order
 * in which they were linked and the order of their indexes, and many checks rest on keeping them
 * apart.
 */
#include "model/Card.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"

#include "db/TempStore.h"

#include <gtest/gtest.h>

namespace {

// UTC keeps stored times comparable on any machine. Most tests need just a day, so the hour
// defaults to noon.
QDateTime at(int day, int hour = 12) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0), Qt::UTC);
}

// The import time is always at(1), so a later time in a test can come only from a change made
// there. The caller owns the deck until it is inserted.
Deck* newDeck(const QString& id = QStringLiteral("bio"), qint64 currentUnit = 1,
              AnswerMode mode = AnswerMode::typed) {
    return new Deck(id, QStringLiteral("Biology"), QStringLiteral("course"), QStringLiteral("Week"),
                    std::nullopt, currentUnit, 1.5, true, mode, at(1));
}

// A deck (not in any context) with units of these indexes, linked in this order.
// Records outside a context belong to their creator: the deck frees its units.
std::unique_ptr<Deck> deckWithUnits(const QList<qint64>& indexes, qint64 currentUnit = 1) {
    std::unique_ptr<Deck> deck(newDeck(QStringLiteral("bio"), currentUnit));
    // Units are linked in the order of the list, which lets a test make the link order differ from
    // the index order.
    for (qint64 index : indexes) {
        auto* unit = new Unit(index, QStringLiteral("Week %1").arg(index), UnitStatus::future);
        unit->setParent(deck.get());
        deck->addUnit(unit);
    }
    return deck;
}

QList<qint64> indexesOf(const QList<Unit*>& units) {
    QList<qint64> indexes;
    for (const Unit* unit : units)
        indexes.append(unit->index());
    return indexes;
}

// Takes the stored text and not the enum, so a failed check shows exactly what would be saved.
QStringList statusesOf(const QList<Unit*>& units) {
    QStringList statuses;
    for (const Unit* unit : units)
        statuses.append(unit->statusRaw());
    return statuses;
}

// A deck reaches units and cards, and cards reach logs, so the store needs all four schemas for
// links and deletes to work.
const QList<const RecordSchema*> deckEntities{&Deck::schema(), &Unit::schema(), &Card::schema(),
                                            &ReviewLog::schema()};

} // namespace

TEST(DeckRecordTest, ANewDeckHasItsDefaultsAndNoUnitsOrCards) {
    std::unique_ptr<Deck> deck(newDeck(QStringLiteral("bio"), 2, AnswerMode::multipleChoice));
    EXPECT_EQ(deck->id(), "bio");
    EXPECT_EQ(deck->currentUnitIndex(), 2);
    EXPECT_EQ(deck->mixWeight(), 1.5);
    EXPECT_TRUE(deck->enabled());
    EXPECT_EQ(deck->answerModeRaw(), "multipleChoice");
    EXPECT_EQ(deck->answerMode(), AnswerMode::multipleChoice);
    EXPECT_EQ(deck->colorHex(), "#397097");
    EXPECT_FALSE(deck->promptFont());
    EXPECT_FALSE(deck->groupsData());
    // A deck that has not been changed since its import has equal times.
    EXPECT_EQ(deck->updatedAt(), deck->importedAt());
    EXPECT_TRUE(deck->units().isEmpty());
    EXPECT_TRUE(deck->cards().isEmpty());

    const Unit unit(4, QStringLiteral("Week 4"), UnitStatus::inProgress);
    EXPECT_EQ(unit.statusRaw(), "inProgress");
    EXPECT_EQ(unit.deck(), nullptr);
}

// Matching is exact, and each type has its own fallback: a deck's unknown answer mode reads as
// typed, and a unit's unknown status reads as future.
TEST(DeckRecordTest, StoredTextThatNamesNoCaseReadsAsTheFallback) {
    std::unique_ptr<Deck> deck(newDeck());
    const struct {
        const char* stored;
        AnswerMode reads;
    } modes[] = {{"multipleChoice", AnswerMode::multipleChoice},
                 {"typed", AnswerMode::typed},
                 {"MultipleChoice", AnswerMode::typed},
                 {"", AnswerMode::typed}};
    for (const auto& c : modes) {
        deck->setAnswerModeRaw(QString::fromLatin1(c.stored));
        EXPECT_EQ(deck->answerMode(), c.reads) << c.stored;
    }

    Unit unit(1, QStringLiteral("Week 1"), UnitStatus::done);
    const struct {
        const char* stored;
        UnitStatus reads;
    } statuses[] = {{"inProgress", UnitStatus::inProgress},
                    {"done", UnitStatus::done},
                    {"in progress", UnitStatus::future},
                    {"InProgress", UnitStatus::future},
                    {"", UnitStatus::future},
                    {"started", UnitStatus::future}};
    for (const auto& c : statuses) {
        unit.setStatusRaw(QString::fromLatin1(c.stored));
        EXPECT_EQ(unit.status(), c.reads) << c.stored;
    }
}

// Units below the current index become done, the one equal to it inProgress and those above it
// future. With units 5, 1, 3, 2, 4 and current 3, that gives future, done, inProgress, done,
// future in link order. When no unit has the current index, as with units 1 and 3 at current 2,
// none is in progress.
TEST(DeckRecordTest, SetCurrentUnitRestampsEveryUnit) {
    const struct {
        QList<qint64> units;
        qint64 current;
        QStringList statuses; // in link order
    } cases[] = {
        {{5, 1, 3, 2, 4}, 3, {"future", "done", "inProgress", "done", "future"}},
        {{1, 2, 3}, 0, {"future", "future", "future"}},
        {{1, 2, 3}, 9, {"done", "done", "done"}},
        {{1, 3}, 2, {"done", "future"}},
        {{}, 4, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Deck> deck = deckWithUnits(c.units);
        // Old statuses play no part.
        for (Unit* unit : deck->units())
            unit->setStatus(unit->index() % 2 ? UnitStatus::inProgress : UnitStatus::done);
        deck->setCurrentUnit(c.current, at(20, 9));
        EXPECT_EQ(statusesOf(deck->units()), c.statuses) << "current " << c.current;
        // The index is kept as given, even when no unit has it: 0 and 9 are stored although the
        // units run from 1 to 3.
        EXPECT_EQ(deck->currentUnitIndex(), c.current);
        EXPECT_EQ(deck->updatedAt(), at(20, 9));
        // Moving through the deck changes the update time but must leave the import time as it
        // was.
        EXPECT_EQ(deck->importedAt(), at(1));
    }
}

TEST(DeckRecordTest, SortedUnitsAndThePreviousUnit) {
    std::unique_ptr<Deck> deck = deckWithUnits({3, 1, 2});
    // The sorted units come back as a separate list, so callers can walk them in index order
    // without disturbing the links.
    EXPECT_EQ(indexesOf(deck->sortedUnits()), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(indexesOf(deck->units()), (QList<qint64>{3, 1, 2})); // stored order stays

    const struct {
        QList<qint64> units;
        qint64 current;
        std::optional<qint64> previous;
    } cases[] = {
        {{4, 1, 2}, 4, 2},
        {{1, 2, 4}, 2, 1},
        {{1, 2, 4}, 1, std::nullopt},
        {{1, 2, 4}, 3, std::nullopt},
        {{}, 1, std::nullopt},
    };
    // The previous unit is the neighbour in index order and not the current index minus one: with
    // units 1, 2 and 4, the one before 4 is 2. There is none before the first unit. There is also
    // none when the current index belongs to no unit, so current 3 gives nothing even though 2
    // lies below it.
    for (const auto& c : cases) {
        EXPECT_EQ(deckWithUnits(c.units, c.current)->previousUnitIndex(), c.previous)
            << "current " << c.current;
    }
}

TEST(DeckRecordTest, GroupsAreKeptAsJsonAndUnreadableBytesReadAsNone) {
    std::unique_ptr<Deck> deck(newDeck());
    // The second group has no units, which shows that an empty group survives the trip through
    // JSON and is not dropped.
    const QList<DeckFileGroup> groups{{QStringLiteral("Part A"), {1, 2}},
                                      {QStringLiteral("Part B"), {}}};
    deck->setGroups(groups);
    ASSERT_TRUE(deck->groupsData());
    EXPECT_EQ(deck->groups(), groups);

    // Setting no groups clears the stored bytes altogether and does not save an empty JSON array.
    deck->setGroups({});
    EXPECT_FALSE(deck->groupsData());
    EXPECT_TRUE(deck->groups().isEmpty());

    // The four inputs fail in different ways: no bytes at all, text that is not JSON, a single
    // object where an array is needed, and a group without its unit list.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not json"), QByteArray(R"({"label":"A","unitIndices":[1]})"),
          QByteArray(R"([{"label":"A"}])")}) {
        deck->setGroupsData(bytes);
        EXPECT_TRUE(deck->groups().isEmpty()) << bytes.constData();
        EXPECT_EQ(deck->groupsData(), bytes); // left as they are
    }
}

// Stored groups come first and unchanged, then units that no group names are gathered under
// "Other" in index order. With units 1, 2, 3 and a group holding 1 and 2, "Other" gets 3. Without
// stored groups there is one unnamed group holding the sorted units, even if it is empty, so
// callers always have a group to show.
TEST(DeckRecordTest, EffectiveGroupsAddTheUngroupedUnits) {
    using Groups = QList<DeckFileGroup>;
    const DeckFileGroup a{QStringLiteral("A"), {1, 2}};
    const struct {
        const char* name;
        QList<qint64> units;
        Groups stored;
        Groups expected;
    } cases[] = {
        {"no groups", {3, 1, 2}, {}, {{QString(), {1, 2, 3}}}},
        {"no groups, no units", {}, {}, {{QString(), {}}}},
        {"one group and the rest", {1, 2, 3}, {a}, {a, {QStringLiteral("Other"), {3}}}},
        {"every unit grouped",
         {2, 1},
         {a, {QStringLiteral("B"), {7}}},
         {a, {QStringLiteral("B"), {7}}}},
        {"repeated indexes kept", {3, 1, 3}, {a}, {a, {QStringLiteral("Other"), {3, 3}}}},
    };
    // Group B names unit 7, which the deck does not have, and is still returned as stored. No
    // "Other" is added when nothing is left over. Two units with index 3 both appear there, giving
    // 3, 3.
    for (const auto& c : cases) {
        std::unique_ptr<Deck> deck = deckWithUnits(c.units);
        deck->setGroups(c.stored);
        EXPECT_EQ(deck->effectiveGroups(), c.expected) << c.name;
    }
}

TEST(DeckRecordTest, EveryFieldAndLinkSurvivesARestart) {
    TempStore store(deckEntities);
    {
        auto context = store.open();
        Deck* deck = newDeck();
        deck->setPromptFont(QStringLiteral("Noto Serif"));
        deck->setColorHex(QStringLiteral("#aa3300"));
        deck->setGroups({{QStringLiteral("A"), {1}}});
        // The deck has no units yet, so this call sets just the index and the time.
        deck->setCurrentUnit(2, at(5));
        context->insert(deck);
        // Linking 2 before 1 makes link order and index order differ, so the checks after the
        // restart can tell which one was kept.
        for (qint64 index : {2, 1})
            deck->addUnit(new Unit(index, QStringLiteral("W%1").arg(index), UnitStatus::future));
        // Setting the same index again is not wasted: the units were linked as future, and linking
        // alone does not give them the status that fits the current unit. The update time moves
        // from at(5) to at(6).
        deck->setCurrentUnit(2, at(6));
        context->save();
    }
    auto context = store.open();
    Deck* deck = context->fetchFirst<Deck>();
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->id(), "bio");
    EXPECT_EQ(deck->name(), "Biology");
    EXPECT_EQ(deck->kind(), "course");
    EXPECT_EQ(deck->unitLabel(), "Week");
    EXPECT_EQ(deck->promptFont(), QStringLiteral("Noto Serif"));
    EXPECT_EQ(deck->currentUnitIndex(), 2);
    EXPECT_EQ(deck->mixWeight(), 1.5);
    EXPECT_TRUE(deck->enabled());
    EXPECT_EQ(deck->importedAt(), at(1));
    EXPECT_EQ(deck->updatedAt(), at(6));
    EXPECT_EQ(deck->colorHex(), "#aa3300");
    EXPECT_EQ(deck->groups(), (QList<DeckFileGroup>{{QStringLiteral("A"), {1}}}));
    EXPECT_EQ(indexesOf(deck->units()), (QList<qint64>{2, 1}));
    // With current unit 2, unit 1 is done and unit 2 is in progress, read here in index order.
    EXPECT_EQ(statusesOf(deck->sortedUnits()), (QStringList{"done", "inProgress"}));
    EXPECT_EQ(deck->units().front()->deck(), deck);
    EXPECT_EQ(deck->previousUnitIndex(), 1);
}

TEST(DeckRecordTest, DecksAreUniqueById) {
    TempStore store(deckEntities);
    auto context = store.open();
    context->insert(newDeck());
    context->save();
    // The second deck has the same default id "bio". The clash is reported by the save and not by
    // the insert.
    context->insert(newDeck());
    EXPECT_THROW(context->save(), StoreError);
}

TEST(DeckRecordTest, DeletingADeckTakesItsUnitsCardsAndTheirLogs) {
    TempStore store(deckEntities);
    {
        auto context = store.open();
        // Two decks of the same shape are saved, so the second one shows that deleting the first
        // takes nothing beyond its own records.
        for (const QString& id : {QStringLiteral("bio"), QStringLiteral("chem")}) {
            Deck* deck = newDeck(id);
            context->insert(deck);
            deck->addUnit(new Unit(1, QStringLiteral("W1"), UnitStatus::inProgress));
            deck->addUnit(new Unit(2, QStringLiteral("W2"), UnitStatus::future));
            auto* card = new Card(id, QStringLiteral("c1"), 1, QStringLiteral("Q"),
                                  {QStringLiteral("A")}, std::nullopt, std::nullopt, {});
            deck->addCard(card);
            // Neither the card nor its log is inserted directly; both are saved because they hang
            // from a deck in the context.
            card->addReview(new ReviewLog(card->key(), at(2), ReviewResult::correct, 900,
                                          ReviewContext::manual));
        }
        context->save();
    }
    auto context = store.open();
    Deck* bio = context->fetchFirst<Deck>(
        FetchRequest().where(QStringLiteral("id"), QStringLiteral("bio")));
    ASSERT_NE(bio, nullptr);

    // One unit alone: the deck and its other unit stay.
    context->remove(bio->sortedUnits().front());
    EXPECT_EQ(indexesOf(bio->units()), QList<qint64>{2});
    // The removed unit was the current one, yet the deck goes on pointing at index 1. Code that
    // uses the index must allow for there being no such unit.
    EXPECT_EQ(bio->currentUnitIndex(), 1);

    context->remove(bio);
    // These counts come before the save, so the removals already show in the context. What is left
    // belongs to "chem": two units, one card and one log.
    EXPECT_EQ(context->count(Unit::schema()), 2);
    EXPECT_EQ(context->count(Card::schema()), 1);
    EXPECT_EQ(context->count(ReviewLog::schema()), 1);
    context->save();

    // The same counts from a new context show that the removals reached the store as well.
    auto restarted = store.open();
    EXPECT_EQ(restarted->count(Deck::schema()), 1);
    EXPECT_EQ(restarted->count(Unit::schema()), 2);
    const QList<Card*> cards = restarted->fetch<Card>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.front()->deckID(), "chem");
    const QList<ReviewLog*> logs = restarted->fetch<ReviewLog>();
    ASSERT_EQ(logs.size(), 1);
    // The key was built from the deck id, and "chem" has 4 characters, so this text identifies the
    // log as belonging to the deck that was kept.
    EXPECT_EQ(logs.front()->cardKey(), "4:chem/c1");
}
