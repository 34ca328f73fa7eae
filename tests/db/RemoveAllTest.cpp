// Deleting every record of a log type by query, inside the pending stream.
#include "TestRecords.h"

#include "db/Sqlite.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int minute) {
    return QDateTime(QDate(2025, 3, 9), QTime(14, minute), Qt::UTC);
}

// Six notes are stored, three for each book. One book's list is loaded before the removal and the
// other's is not, so both a list in memory and one read later are checked.
class RemoveAllTest : public ::testing::Test {
protected:
    TestStore store;
    std::unique_ptr<ModelContext> context = store.open();
    Book* listed = nullptr;   // its notes were read before the removal
    Book* unlisted = nullptr; // its notes are read only afterwards

    void SetUp() override {
        listed = new Book(QStringLiteral("a"), QStringLiteral("A"));
        unlisted = new Book(QStringLiteral("b"), QStringLiteral("B"));
        context->insert(listed);
        context->insert(unlisted);
        for (int i = 0; i < 3; ++i) {
            auto* first = new Note(at(i), QStringLiteral("a%1").arg(i));
            // Linking to an inserted book inserts the note as well, so the save below writes all
            // six.
            first->setNoteBook(listed);
            auto* second = new Note(at(i), QStringLiteral("b%1").arg(i));
            second->setNoteBook(unlisted);
        }
        context->save();
        // A fresh context: only what is read is in memory.
        context = store.open();
        // The pointers set above belong to the context just replaced, so both books are fetched
        // again.
        listed = context->fetchFirst<Book>(FetchRequest().where(QStringLiteral("key"), QStringLiteral("a")));
        unlisted = context->fetchFirst<Book>(FetchRequest().where(QStringLiteral("key"), QStringLiteral("b")));
        // This read loads the list of the first book. The other book's list is deliberately left
        // unread.
        ASSERT_EQ(listed->notes().size(), 3);
    }

    // Counted through a separate context, so pending changes do not show.
    qsizetype storedNotes() const { return store.open()->count(Note::schema()); }

    // Everything a reader can ask sees `expected` notes, in each book's list too.
    void expectNotes(qsizetype expected, qsizetype ofListed, qsizetype ofUnlisted) {
        // Every note in these tests has a book, so the expected total is the sum of the two list
        // sizes.
        EXPECT_EQ(context->fetch<Note>().size(), expected);
        EXPECT_EQ(context->count(Note::schema()), expected);
        EXPECT_EQ(context->exists(Note::schema()), expected > 0);
        EXPECT_EQ(context->fetchValues(Note::schema(), {}, {QStringLiteral("body")}).size(), expected);
        qsizetype visited = 0;
        context->forEachRow(Note::schema(), QStringLiteral("at"), {QStringLiteral("body")},
                            [&](const StoredRow&) { ++visited; });
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(listed->notes().size(), ofListed);
        EXPECT_EQ(unlisted->notes().size(), ofUnlisted);
    }
};

TEST_F(RemoveAllTest, StoredAndPendingRowsGoAndLaterInsertsStay) {
    auto* before = new Note(at(10), QStringLiteral("before"));
    before->setNoteBook(unlisted);
    // The removal covers the six stored notes and the pending one made just before it, but not
    // what is inserted later. Its place among the pending changes therefore has to be kept until
    // the save.
    context->removeAll(Note::schema());
    expectNotes(0, 0, 0);
    EXPECT_TRUE(before->isDeleted());

    auto* after = new Note(at(11), QStringLiteral("after"));
    after->setNoteBook(unlisted);
    expectNotes(1, 0, 1);
    // The file still holds its 3 + 3 notes: neither the removal nor the two new notes have reached
    // it.
    EXPECT_EQ(storedNotes(), 6); // nothing written yet

    context->save();
    expectNotes(1, 0, 1);
    auto reopened = store.open();
    const QList<Note*> kept = reopened->fetch<Note>();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front()->noteBody(), "after");
}

TEST_F(RemoveAllTest, AFailedUnitOrARollbackBringsEveryRowBack) {
    // Both ways of undoing must end in the starting state, because the second round begins with
    // what the first one left.
    for (const bool viaUnit : {true, false}) {
        SCOPED_TRACE(viaUnit ? "failed unit" : "rollback");
        if (viaUnit) {
            UnitOfWork unit(*context);
            context->removeAll(Note::schema());
            expectNotes(0, 0, 0);
            // Makes the commit fail on request, after the removal has already been visible to
            // every reader.
            context->failNextSave(StoreError::store(StoreError::invalidRecord, QStringLiteral("disk full")));
            EXPECT_THROW(unit.commit(), StoreError);
        } else {
            context->removeAll(Note::schema());
            expectNotes(0, 0, 0);
            context->rollback();
        }
        expectNotes(6, 3, 3);
        EXPECT_FALSE(context->hasChanges());
        // Nothing should be left to write. A removal that had stayed behind unseen would empty the
        // file here, and the count would be 0 instead of 6.
        context->save();
        EXPECT_EQ(storedNotes(), 6);
    }
}

TEST_F(RemoveAllTest, AnEmptyingSaveChecksTheLinksItWritesAndLeavesTheStoreEnforcingLinks) {
    SqliteDatabase& database = context->database();
    // The setting and the number of indexes are read beforehand, since emptying a table in bulk
    // could alter either and they must be the same afterwards.
    const QVariant secureDelete = database.scalar(QStringLiteral("PRAGMA secure_delete"));
    const QVariant indexes = database.scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Note'"));

    // Rows appended with the save link to a book that does not exist.
    context->removeAll(Note::schema());
    // The row is written with plain SQL during the save, past the checks made on records, so only
    // a check of the links in the database can find that book 999 is missing.
    context->appendWithNextSave({&Note::schema()}, [](SqliteDatabase& db) {
        db.exec(QStringLiteral(R"(INSERT INTO "Note" ("at", "body", "book") VALUES (0, 'lost', 999))"));
    });
    EXPECT_THROW(context->save(), StoreError);
    context->rollback();
    EXPECT_EQ(storedNotes(), 6);

    // Round 0 checks the connection after the failed save and then empties the table successfully.
    // Round 1 repeats the checks after that save and stops.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(database.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        EXPECT_EQ(database.scalar(QStringLiteral("PRAGMA secure_delete")), secureDelete);
        if (round == 1)
            break;
        context->removeAll(Note::schema());
        auto* kept = new Note(at(12), QStringLiteral("kept"));
        kept->setNoteBook(listed);
        context->save();
    }
    EXPECT_EQ(storedNotes(), 1);
    EXPECT_EQ(database.scalar(QStringLiteral(
                  "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Note'")),
              indexes);
    // The store still cascades: a book takes its notes along.
    context->remove(listed);
    context->save();
    // The one note left is linked to the removed book, so the count falls from 1 to 0 only if the
    // links are enforced again.
    EXPECT_EQ(storedNotes(), 0);
}

TEST_F(RemoveAllTest, ATypeOthersLinkToIsRefused) {
    // Notes link to books, so emptying this type would also have to deal with their notes. The
    // call is refused at once and leaves nothing pending.
    EXPECT_THROW(context->removeAll(Book::schema()), StoreError);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(context->count(Book::schema()), 2);
}

} // namespace
