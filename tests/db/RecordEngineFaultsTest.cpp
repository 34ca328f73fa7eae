// Sequences that once lost stored rows, crashed or read freed memory.
#include "TestRecords.h"
#include "store/MigrationPlan.h"
#include "db/Sqlite.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// The minute falls in the fixed hour 14, so at(1) is 14:01, and UTC keeps the value the same in
// every time zone. Minutes from 60 on would make the time invalid.
QDateTime at(int minute) {
    return QDateTime(QDate(2025, 3, 9), QTime(14, minute), Qt::UTC);
}

// Runs the deferred deletes a Qt event loop would run between events.
void runDeferredDeletes() {
    // These tests do not enter an event loop, so an object given to deleteLater() would otherwise
    // live on and a dangling pointer would stay hidden. The null receiver means every object of
    // this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RecordEngineFaultsTest : public ::testing::Test {
protected:
    // Declared before the context, so the context is destroyed first and has let go of the file
    // when the temporary folder is removed.
    TestStore store;
    std::unique_ptr<ModelContext> context = store.open();

    Shelf* storedShelf(const QString& id) {
        auto* shelf = new Shelf(id);
        context->insert(shelf);
        context->save();
        return shelf;
    }
    // The save writes everything pending in the context, not just this book, so a test that needs
    // pending changes makes them after its last call here. Without a shelf the link stays empty
    // and the book lists as "b@".
    Book* storedBook(const QString& key, Shelf* shelf = nullptr) {
        auto* book = new Book(key, QStringLiteral("t"));
        context->insert(book);
        book->setBookShelf(shelf);
        context->save();
        return book;
    }
    // Every book in the store file as "key@shelf", sorted.
    QStringList storedBooks() const {
        // A second context sees only the file, so changes still pending in the fixture's context
        // do not show here. It has to outlive the loop, because the books read come from it.
        auto other = store.open();
        QStringList books;
        for (Book* book : other->fetch<Book>(FetchRequest().sortedBy(QStringLiteral("key"))))
            books.append(book->bookKey() + QLatin1Char('@') +
                         (book->bookShelf() ? book->bookShelf()->shelfId() : QString()));
        return books;
    }
    // The same list as the fixture's context sees it, pending changes included. Comparing it with
    // storedBooks() after a save or rollback shows whether memory and file agree.
    QStringList booksInMemory() const {
        QStringList books;
        for (Book* book : context->fetch<Book>(FetchRequest().sortedBy(QStringLiteral("key"))))
            books.append(book->bookKey() + QLatin1Char('@') +
                         (book->bookShelf() ? book->bookShelf()->shelfId() : QString()));
        return books;
    }
};

// The unit removes s1 while the book's move away from s1 is still pending. Deleting s1 without
// first writing that move would let the cascade take the book along, so the commit depends on the
// earlier changes and has to fail when they cannot be written.
TEST_F(RecordEngineFaultsTest, AUnitNeverWritesPastAnEarlierChangeItDependsOn) {
    Shelf* s1 = storedShelf(QStringLiteral("s1"));
    Shelf* s2 = storedShelf(QStringLiteral("s2"));
    Book* book = storedBook(QStringLiteral("b"), s1);

    book->setBookShelf(s2);                                          // pending
    // The key "b" is already stored, so no save can succeed until this record is removed again.
    auto* duplicate = new Book(QStringLiteral("b"), QStringLiteral("dup")); // can never save
    context->insert(duplicate);
    {
        UnitOfWork unit(*context);
        context->remove(s1);
        EXPECT_THROW(unit.commit(), StoreError);
    }
    EXPECT_FALSE(s1->isDeleted()); // the unit is undone, the earlier changes stay pending
    // Dropping the duplicate leaves the move to s2 as the one change to write. The book must
    // arrive there, which shows that the failed commit neither lost the move nor deleted the book.
    context->remove(duplicate);
    context->save();
    EXPECT_EQ(storedBooks(), QStringList{"b@s2"});
    EXPECT_EQ(booksInMemory(), QStringList{"b@s2"});
}

// Here the book is already removed when the unit removes its shelf, so two removals overlap. The
// failed commit undoes only the second, and the rollback then has to restore the first.
TEST_F(RecordEngineFaultsTest, RollingBackAfterAFailedUnitOverAnEarlierRemovalIsSafe) {
    Shelf* s1 = storedShelf(QStringLiteral("s1"));
    Book* book = storedBook(QStringLiteral("b"), s1);
    storedBook(QStringLiteral("other"));

    context->remove(book);
    // This key is stored too, which is what makes the commit below fail.
    context->insert(new Book(QStringLiteral("other"), QStringLiteral("dup")));
    {
        UnitOfWork unit(*context);
        context->remove(s1);
        EXPECT_THROW(unit.commit(), StoreError);
    }
    context->rollback();
    EXPECT_FALSE(context->hasChanges());
    // Both sides of the link have to return: the book's pointer to the shelf, and the shelf's list
    // with the book in it exactly once.
    EXPECT_EQ(book->bookShelf(), s1);
    EXPECT_EQ(s1->books(), QList<Book*>{book});
    EXPECT_EQ(booksInMemory(), storedBooks());
}

TEST_F(RecordEngineFaultsTest, ALinkToARecordBeingDeletedIsRefused) {
    Shelf* s1 = storedShelf(QStringLiteral("s1"));
    Shelf* s2 = storedShelf(QStringLiteral("s2"));
    Book* book = storedBook(QStringLiteral("b"), s2);

    // The removal is only pending, so s1 can still be read and its id still names a stored row.
    // The refusals below must come from the pending state.
    context->remove(s1);
    EXPECT_THROW(book->setBookShelf(s1), StoreError);
    EXPECT_EQ(book->bookShelf(), s2);
    // The same link given by id instead of by pointer, which must not get around the check.
    EXPECT_THROW(book->setValue(Book::shelf, s1->persistentId()), StoreError);
    auto* fresh = new Book(QStringLiteral("new"), QStringLiteral("t"));
    EXPECT_THROW(fresh->setBookShelf(s1), StoreError);
    // Linking a new record to an inserted one also inserts it. A refused link must not, so the
    // test still owns this book and deletes it itself.
    EXPECT_FALSE(fresh->isInserted());
    delete fresh;

    context->save();
    EXPECT_EQ(storedBooks(), QStringList{"b@s2"});
    EXPECT_EQ(booksInMemory(), QStringList{"b@s2"});
}

TEST_F(RecordEngineFaultsTest, IdsAreNeverReusedAndDeletedParentsLeaveNoLists) {
    storedShelf(QStringLiteral("low"));
    Book* book = storedBook(QStringLiteral("b"), storedShelf(QStringLiteral("high")));
    auto* note = new Note(at(1), QStringLiteral("n"));
    // The note needs no insert() of its own: linking it to an inserted book brings it into the
    // context.
    note->setNoteBook(book);
    context->save();

    // A context that read the highest rows from the store, as after a restart.
    auto fresh = store.open();
    Shelf* high = fresh->fetchFirst<Shelf>(FetchRequest().where(QStringLiteral("id"), QStringLiteral("high")));
    Book* loaded = high->books().front();
    // Reading the list now means that one has been built for this book's id before the book goes.
    // Were the id reused, the new book could inherit it.
    ASSERT_EQ(loaded->notes().size(), 1);
    const qint64 shelfId = high->persistentId();
    const qint64 bookId = loaded->persistentId();
    // The removal takes the book and its note along. By default SQLite numbers a new row one above
    // the highest present, so deleting the highest rows would hand their ids out again.
    fresh->remove(high);
    fresh->save();
    runDeferredDeletes();

    auto* newShelf = new Shelf(QStringLiteral("new"));
    fresh->insert(newShelf);
    auto* newBook = new Book(QStringLiteral("new"), QStringLiteral("t"));
    fresh->insert(newBook);
    // No save has run since the inserts, so the ids compared here are those given out by insert().
    EXPECT_NE(newShelf->persistentId(), shelfId);
    EXPECT_NE(newBook->persistentId(), bookId);
    EXPECT_TRUE(newShelf->books().isEmpty());
    EXPECT_TRUE(newBook->notes().isEmpty());
}

TEST_F(RecordEngineFaultsTest, DeletedRecordsStayReadableAndCanBeInsertedAgain) {
    auto* shelf = new Shelf(QStringLiteral("s"));
    QPointer<Shelf> guard(shelf);
    context->insert(shelf);
    context->save();
    context->remove(shelf);
    context->save();
    runDeferredDeletes();
    ASSERT_FALSE(guard.isNull()); // a pointer someone still holds reads the last values
    EXPECT_EQ(shelf->shelfId(), "s");
    EXPECT_FALSE(shelf->isInserted());

    context->insert(shelf); // the same object, as a new record
    // Deferred deletes run after the removal, after the second insert and after its save, because
    // a delete scheduled earlier and still waiting would destroy a record that is in use again.
    runDeferredDeletes();
    ASSERT_FALSE(guard.isNull());
    context->save();
    runDeferredDeletes();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(store.open()->fetch<Shelf>().size(), 1);
}

TEST_F(RecordEngineFaultsTest, ValuesOfAnOrdinaryTypeComeFromAFreshContext) {
    storedBook(QStringLiteral("a"));
    storedBook(QStringLiteral("b"));
    auto fresh = store.open();
    // This context has fetched no book yet. The empty request selects all of them, and each row
    // holds the values in the order of the named fields, so rows[1][0] is the second book's key.
    const auto rows = fresh->fetchValues(Book::schema(), {}, {QStringLiteral("key")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), "a");
    EXPECT_EQ(rows[1][0].toString(), "b");
    // A pending insert into a type not yet loaded is read with the stored rows.
    fresh->insert(new Book(QStringLiteral("c"), QStringLiteral("t")));
    // Two stored rows and the pending one make three, although "c" was never saved.
    EXPECT_EQ(fresh->fetchValues(Book::schema(), {}, {QStringLiteral("key")}).size(), 3);
}

TEST_F(RecordEngineFaultsTest, RenamingOntoAStoredKeyIsADuplicateKey) {
    Book* a = storedBook(QStringLiteral("a"));
    storedBook(QStringLiteral("b"));
    // The collision comes from an update of a stored row, not from an insert, and must be reported
    // under the same code.
    a->setBookKey(QStringLiteral("b"));
    try {
        context->save();
        FAIL() << "a rename onto a stored key saved";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::duplicateKey)) << error.description().toStdString();
    }
    EXPECT_EQ(storedBooks(), (QStringList{"a@", "b@"}));
}

TEST_F(RecordEngineFaultsTest, AKeyExchangeMayStartBeforeAUnitAndEndInIt) {
    Book* a = storedBook(QStringLiteral("a"));
    Book* b = storedBook(QStringLiteral("b"));
    // Both books now carry the key "b" in memory, so a save at this point would fail as a
    // duplicate. Only the rename inside the unit resolves it.
    a->setBookKey(QStringLiteral("b"));
    {
        UnitOfWork unit(*context);
        b->setBookKey(QStringLiteral("a"));
        // The commit has to write both renames together. Updating one row first would meet the key
        // that the other row still holds, whichever goes first.
        unit.commit();
    }
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(storedBooks(), (QStringList{"a@", "b@"}));
    // The list of keys looks the same before and after the exchange. Only the id proves it: the
    // row with key "a" must now be b's.
    EXPECT_EQ(store.open()->fetchFirst<Book>(FetchRequest().where(QStringLiteral("key"), QStringLiteral("a")))
                  ->persistentId(),
              b->persistentId());
}

TEST_F(RecordEngineFaultsTest, TextSortsByCodePointInMemoryAsInTheStore) {
    const QString fullwidth = QStringLiteral("\uFF01");
    // QString compares UTF-16 units, where the emoji begins with 0xD83D and would sort before
    // 0xFF01. By code point U+FF01 comes before U+1F600, which is also the order of the UTF-8
    // bytes, so the two ways disagree on just this pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
    const QString ascii = QStringLiteral("z");
    for (const QString& body : {emoji, fullwidth})
        context->insert(new Note(at(1), body));
    context->save();

    auto fresh = store.open();
    fresh->insert(new Note(at(2), ascii)); // pending, merged in memory
    const auto sorted = FetchRequest().sortedBy(QStringLiteral("body"));
    QStringList all;
    for (Note* note : fresh->fetch<Note>(sorted))
        all.append(note->noteBody());
    EXPECT_EQ(all, (QStringList{ascii, fullwidth, emoji}));
    // A limit must be applied after the pending note is merged in. With limit 1 the answer is the
    // pending "z" alone, although two stored rows could have filled it.
    for (qsizetype limit = 1; limit <= 3; ++limit) {
        QStringList limited;
        for (Note* note : fresh->fetch<Note>(FetchRequest(sorted).limitedTo(limit)))
            limited.append(note->noteBody());
        EXPECT_EQ(limited, all.mid(0, limit)) << limit;
    }
    // Conditions agree too: the pending note and the stored ones are compared alike.
    EXPECT_EQ(fresh->count(Note::schema(), FetchRequest().where(QStringLiteral("body"), FetchRequest::Op::less, emoji)),
              2);
}

TEST_F(RecordEngineFaultsTest, ValuesThatCannotBeStoredAreRefusedClearly) {
    // A required date without a valid value fails the save and names the field.
    context->insert(new Note(QDateTime(), QStringLiteral("undated")));
    try {
        context->save();
        FAIL() << "an invalid date saved";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::invalidRecord));
        // The quotes are part of the match, so the word "at" elsewhere in the message does not
        // satisfy it.
        EXPECT_TRUE(error.description().contains(QStringLiteral("\"at\""))) << error.description().toStdString();
    }
    // The undated note must leave the context, or the save inside storedBook() below would fail on
    // it again.
    context->rollback();
    EXPECT_EQ(store.open()->count(Note::schema()), 0);

    // NaN and the infinities are refused at the field and change nothing; the
    // largest finite numbers are stored exactly.
    Book* book = storedBook(QStringLiteral("b"));
    book->setBookRating(2.5);
    context->save();
    for (const double refused : {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()}) {
        // The setter itself throws, not a later save, so the old rating stays and the record is
        // not marked as changed.
        EXPECT_THROW(book->setBookRating(refused), StoreError) << refused;
        EXPECT_EQ(book->bookRating(), 2.5);
        EXPECT_FALSE(context->hasChanges());
    }
    book->setBookRating(-std::numeric_limits<double>::max());
    context->save();
    EXPECT_EQ(store.open()->fetchFirst<Book>()->bookRating(), -std::numeric_limits<double>::max());
}

TEST_F(RecordEngineFaultsTest, KeysThatLookLikeInternalPlaceholdersAreOrdinaryData) {
    Book* renamed = storedBook(QStringLiteral("x"));
    // With id 7, for example, the keys would be U+0001 followed by "pending-7", then "pending-7"
    // and "7". If a rename passes through a temporary key built from the id, it must not collide
    // with these stored ones.
    for (const QString& key : {QStringLiteral("\u0001pending-%1"), QStringLiteral("pending-%1"),
                               QStringLiteral("%1")})
        storedBook(key.arg(renamed->persistentId()));
    renamed->setBookKey(QStringLiteral("y"));
    EXPECT_NO_THROW(context->save());
    EXPECT_EQ(storedBooks().size(), 4);
    EXPECT_TRUE(storedBooks().contains(QStringLiteral("y@")));
}

TEST_F(RecordEngineFaultsTest, ASaveWaitsForAnotherConnectionsShortWrite) {
    SqliteDatabase other(store.path());
    // BEGIN IMMEDIATE takes the write lock at once, so the save below meets a locked database
    // until the thread commits about 300 ms later.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec(QStringLiteral("COMMIT"));
    });
    context->insert(new Shelf(QStringLiteral("s")));
    EXPECT_NO_THROW(context->save());
    // The thread uses the other connection and has to end before that goes out of scope.
    // Destroying a thread that was not joined would also terminate the program, so the save is
    // wrapped to keep an exception from skipping this line.
    release.join();
    EXPECT_EQ(store.open()->fetch<Shelf>().size(), 1);
}

TEST(StoreErrorTest, OurCodesAndSqliteCodesAreSeparateDomains) {
    // 5 is SQLite's own code for a busy database. The domain is compared along with the number, so
    // it cannot be taken for one of the store's codes.
    const StoreError busy(QStringLiteral("SQLite"), 5, QStringLiteral("database is locked"));
    EXPECT_FALSE(busy.is(StoreError::duplicateKey));
    EXPECT_TRUE(busy.isSqlite(5));
    const StoreError duplicate = StoreError::store(StoreError::duplicateKey, QStringLiteral("dup"));
    EXPECT_TRUE(duplicate.is(StoreError::duplicateKey));
    EXPECT_FALSE(duplicate.isSqlite(5));
}

TEST(FreshStoreTest, ACreationThatFailsPartWayLeavesNoTransactionOpen) {
    QTemporaryDir dir;
    SqliteDatabase database(dir.filePath(QStringLiteral("fresh.store")));
    // A view holding the name of one of the store's indexes: creating that index fails.
    QString indexName;
    // The name is built from the first reference field found in the schemas, so the test needs no
    // fixed table name. The assertion below fails if there is no such field.
    for (const RecordSchema* entity : TessilorSchemaV4::models()) {
        for (const FieldSchema& field : entity->fields) {
            if (indexName.isEmpty() && field.type == FieldType::reference)
                indexName = entity->name + QLatin1Char('_') + field.name;
        }
    }
    ASSERT_FALSE(indexName.isEmpty());
    database.exec(QStringLiteral("CREATE VIEW %1 AS SELECT 1").arg(sqlIdentifier(indexName)));
    EXPECT_THROW(TessilorMigrationPlan::bringToCurrent(database), StoreError);
    EXPECT_FALSE(database.inTransaction());
    // A new SQLite file reports version 0, so the failed creation has left no version behind.
    EXPECT_EQ(database.userVersion(), 0);
}

} // namespace
