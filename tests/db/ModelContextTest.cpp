/*
 * Exercises a ModelContext on a temporary store: inserting, linking, removing, fetching, saving,
 * rolling back and grouping changes in a UnitOfWork. The tests change records through one context
 * and check the result on the live objects. Where the stored state matters, they check it again
 * through a second context opened on the same store, which shares no objects with the first. A
 * change stays pending in its own context until a save succeeds, so the point at which the second
 * context is opened decides what it can see. Failures come from real key conflicts, unknown field
 * names, thrown exceptions or errors injected for the next call.
 */
#include "TestRecords.h"

#include "db/Sqlite.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// UTC keeps the stored and compared times independent of the machine's time zone. The minute must
// be 0 to 59, or QTime is invalid.
QDateTime at(int minute) {
    return QDateTime(QDate(2025, 3, 9), QTime(14, minute), Qt::UTC);
}

class ModelContextTest : public ::testing::Test {
protected:
    TestStore store;
    // Must stay declared after store: its initializer calls store.open(), and members are
    // destroyed in reverse order, so the context goes before the store does.
    std::unique_ptr<ModelContext> context = store.open();

    // Only the shelf is inserted by hand; each book joins the context through its link to the
    // inserted shelf. Keys are the id plus an index, so "s" with a count of 3 gives s0, s1 and s2.
    // Nothing is saved here; that is left to the test.
    Shelf* shelfWithBooks(const QString& id, int count) {
        auto* shelf = new Shelf(id);
        context->insert(shelf);
        for (int i = 0; i < count; ++i) {
            auto* book = new Book(id + QString::number(i), QStringLiteral("t"));
            book->setBookShelf(shelf);
        }
        return shelf;
    }
    // What another process would see: the store file alone.
    QStringList storedKeys() const {
        // A new context has none of the pending changes of the fixture's context, so an unsaved
        // insert doesn't show up here. Sorting by key lets tests write the expected list in a
        // fixed order.
        auto other = store.open();
        QStringList keys;
        for (Book* book : other->fetch<Book>(FetchRequest().sortedBy(QStringLiteral("key"))))
            keys.append(book->bookKey());
        return keys;
    }
};

TEST_F(ModelContextTest, OneObjectPerRowAndSavedValuesReadBack) {
    auto* shelf = new Shelf(QStringLiteral("s1"));
    context->insert(shelf);
    EXPECT_EQ(shelf->shelfLabel(), "unnamed"); // declared default
    context->save();
    // Compares pointers, not values: within one context a row is represented by one object, and a
    // fetch must hand back the one that was inserted.
    EXPECT_EQ(context->fetchFirst<Shelf>(), shelf);
    EXPECT_EQ(context->fetch<Shelf>(FetchRequest().where(QStringLiteral("id"), QStringLiteral("s1"))),
              QList<Shelf*>{shelf});

    // The reopened context builds its own objects, so the values below come from the store and not
    // from the shelf still held above.
    auto reopened = store.open();
    Shelf* again = reopened->fetchFirst<Shelf>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->shelfId(), "s1");
    EXPECT_EQ(again->shelfLabel(), "unnamed");
    EXPECT_EQ(reopened->fetchFirst<Shelf>(), again);
}

TEST_F(ModelContextTest, UnsavedInsertsAreFetchedFilteredAndSorted) {
    for (const char* key : {"c", "a", "b"}) {
        auto* book = new Book(QString::fromLatin1(key), QStringLiteral("x"));
        // Only "a" gets 10 pages, so the filter on 5 leaves "c" and "b". The false passed to
        // sortedBy makes the order descending, hence c before b, although neither has been saved.
        book->setPageCount(key[0] == 'a' ? 10 : 5);
        context->insert(book);
    }
    QStringList keys;
    for (Book* b : context->fetch<Book>(FetchRequest()
                                            .where(QStringLiteral("pages"), 5)
                                            .sortedBy(QStringLiteral("key"), false)))
        keys.append(b->bookKey());
    EXPECT_EQ(keys, (QStringList{"c", "b"}));
    // Fetching pending records must not write them as a side effect.
    EXPECT_TRUE(storedKeys().isEmpty());
}

TEST_F(ModelContextTest, BothSidesOfALinkStayInStep) {
    Shelf* a = shelfWithBooks(QStringLiteral("a"), 2);
    auto* b = new Shelf(QStringLiteral("b"));
    context->insert(b);
    Book* moved = a->books().front();
    EXPECT_EQ(moved->bookShelf(), a);
    // Only the book's side is set. The old shelf's list must drop from two books to one and the
    // new shelf's list must gain the book at once, without a save or another fetch.
    moved->setBookShelf(b);
    EXPECT_EQ(a->books().size(), 1);
    EXPECT_EQ(b->books(), QList<Book*>{moved});
    context->save();

    auto reopened = store.open();
    Shelf* storedB = reopened->fetchFirst<Shelf>(FetchRequest().where(QStringLiteral("id"), QStringLiteral("b")));
    ASSERT_EQ(storedB->books().size(), 1);
    EXPECT_EQ(storedB->books().front()->bookKey(), moved->bookKey());
}

TEST_F(ModelContextTest, LinkingTwoNewRecordsInsertsBoth) {
    auto* shelf = new Shelf(QStringLiteral("s"));
    auto* book = new Book(QStringLiteral("k"), QStringLiteral("t"));
    book->setBookShelf(shelf);
    EXPECT_EQ(shelf->books(), QList<Book*>{book});
    // The link was made while neither record belonged to a context. Inserting the shelf has to
    // follow it and insert the book as well, without listing the book twice.
    context->insert(shelf);
    EXPECT_TRUE(book->isInserted());
    EXPECT_EQ(shelf->books(), QList<Book*>{book});
    context->save();
    EXPECT_EQ(storedKeys(), QStringList{"k"});
}

TEST_F(ModelContextTest, DeletingCascadesInMemoryAndInTheStore) {
    Shelf* shelf = shelfWithBooks(QStringLiteral("s"), 3);
    Book* book = shelf->books().front();
    auto* note = new Note(at(1), QStringLiteral("n"));
    note->setNoteBook(book);
    context->save();

    // The note hangs on the front book and this removes the back one, so the note is still there
    // afterwards. It can then disappear only by the two-level cascade from shelf to book to note.
    context->remove(shelf->books().back());
    EXPECT_EQ(shelf->books().size(), 2);
    context->remove(shelf);
    EXPECT_TRUE(context->fetch<Book>().isEmpty());
    EXPECT_TRUE(context->fetch<Note>().isEmpty());
    context->save();
    auto reopened = store.open();
    EXPECT_TRUE(reopened->fetch<Shelf>().isEmpty());
    EXPECT_TRUE(reopened->fetch<Book>().isEmpty());
    EXPECT_TRUE(reopened->fetch<Note>().isEmpty());
}

TEST_F(ModelContextTest, RollbackPutsEverythingBackAsSaved) {
    Shelf* shelf = shelfWithBooks(QStringLiteral("s"), 2);
    context->save();
    Book* kept = shelf->books().front();
    Book* removed = shelf->books().back();
    // Watches the object that is edited and then restored. Rollback must reuse this object, since
    // the checks below read through the pointers taken before it.
    QSignalSpy changed(kept, &Record::changed);

    kept->setBookTitle(QStringLiteral("changed"));
    kept->setBookShelf(nullptr);
    context->remove(removed);
    auto* added = new Book(QStringLiteral("new"), QStringLiteral("t"));
    // Linking to an inserted shelf also inserts the new book, so rollback has an insert to undo as
    // well as two writes and a removal.
    added->setBookShelf(shelf);
    context->rollback();

    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(kept->bookTitle(), "t");
    EXPECT_EQ(kept->bookShelf(), shelf);
    EXPECT_FALSE(removed->isDeleted());
    EXPECT_FALSE(added->isInserted());
    // Order counts here, not just membership: kept left the list and removed was deleted, yet both
    // must return to their former places.
    EXPECT_EQ(shelf->books(), (QList<Book*>{kept, removed}));
    EXPECT_EQ(context->fetch<Book>().size(), 2);
    EXPECT_EQ(changed.count(), 4); // two writes, two undos
}

TEST_F(ModelContextTest, FailedSaveKeepsChangesPendingAndWritesNothing) {
    shelfWithBooks(QStringLiteral("s"), 1);
    // The injected error applies to one save only, which is why the second save below succeeds
    // without anything being reset.
    context->failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    EXPECT_THROW(context->save(), StoreError);
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(storedKeys().isEmpty());
    context->save();
    EXPECT_EQ(storedKeys(), QStringList{"s0"});
}

TEST_F(ModelContextTest, DuplicateKeyFailsTheSaveButKeysCanChangeHands) {
    auto* a = new Book(QStringLiteral("A"), QStringLiteral("t"));
    auto* b = new Book(QStringLiteral("B"), QStringLiteral("t"));
    context->insert(a);
    context->insert(b);
    context->save();

    // A series move renames A to B's key while B takes a new one.
    a->setBookKey(QStringLiteral("B"));
    b->setBookKey(QStringLiteral("C"));
    // Written one by one in the order of the calls, A's row would take the key B while B's row
    // still holds it. Only the final state has to be free of duplicates.
    context->save();
    EXPECT_EQ(storedKeys(), (QStringList{"B", "C"}));
    // And a plain swap.
    a->setBookKey(QStringLiteral("C"));
    // In a swap no order of direct updates works, because each row's new key is still held by the
    // other.
    b->setBookKey(QStringLiteral("B"));
    context->save();
    EXPECT_EQ(storedKeys(), (QStringList{"B", "C"}));

    // Unlike the moves above, this leaves two books with the key B in the final state, so the save
    // has to fail.
    context->insert(new Book(QStringLiteral("B"), QStringLiteral("dup")));
    try {
        context->save();
        FAIL() << "a duplicate key saved";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::duplicateKey));
    }
    // A failed save leaves the insert pending; the rollback drops it.
    context->rollback();
    EXPECT_EQ(storedKeys(), (QStringList{"B", "C"}));
}

TEST_F(ModelContextTest, AFailedUnitUndoesExactlyItsOwnChanges) {
    Shelf* shelf = shelfWithBooks(QStringLiteral("s"), 1);
    context->save();
    shelf->setShelfLabel(QStringLiteral("pending before")); // someone else's change

    Book* book = shelf->books().front();
    {
        UnitOfWork unit(*context);
        book->setBookTitle(QStringLiteral("half-applied"));
        // The key s0 already belongs to the book made by shelfWithBooks, so the commit hits a
        // duplicate after the title has changed in memory.
        context->insert(new Book(QStringLiteral("s0"), QStringLiteral("duplicate")));
        EXPECT_THROW(unit.commit(), StoreError);
    }
    // Checked once the unit's scope has ended: the title and the extra book are gone, while the
    // label set before the unit began is kept and still pending.
    EXPECT_EQ(book->bookTitle(), "t");
    EXPECT_EQ(context->fetch<Book>().size(), 1);
    EXPECT_EQ(shelf->shelfLabel(), "pending before");
    EXPECT_TRUE(context->hasChanges());

    {
        UnitOfWork unit(*context);
        book->setBookTitle(QStringLiteral("done"));
        unit.commit();
    }
    EXPECT_FALSE(context->hasChanges()); // the earlier change went along
    auto reopened = store.open();
    EXPECT_EQ(reopened->fetchFirst<Shelf>()->shelfLabel(), "pending before");
    EXPECT_EQ(reopened->fetchFirst<Book>()->bookTitle(), "done");
}

TEST_F(ModelContextTest, AnEarlierChangeThatCannotSaveFailsLaterUnitsUntilItIsGone) {
    context->insert(new Book(QStringLiteral("k"), QStringLiteral("t")));
    context->save();
    // This insert can't be saved while the first "k" exists. It stays pending after the failed
    // save and so becomes part of what the next unit tries to write.
    context->insert(new Book(QStringLiteral("k"), QStringLiteral("never saves")));
    EXPECT_THROW(context->save(), StoreError);

    auto* shelf = new Shelf(QStringLiteral("s"));
    {
        UnitOfWork unit(*context);
        context->insert(shelf);
        EXPECT_THROW(unit.commit(), StoreError); // all pending changes or none
    }
    // The unit takes back only its own insert. The shelf object itself remains usable and is
    // inserted again below.
    EXPECT_FALSE(shelf->isInserted());
    EXPECT_TRUE(context->hasChanges()); // the bad insert is still pending
    EXPECT_TRUE(store.open()->fetch<Shelf>().isEmpty());

    // Removes the obstacle, so that the same unit of work now goes through.
    context->rollback();
    {
        UnitOfWork unit(*context);
        context->insert(shelf);
        unit.commit();
    }
    EXPECT_EQ(store.open()->fetch<Shelf>().size(), 1);
    EXPECT_EQ(store.open()->fetch<Book>().size(), 1);
}

TEST_F(ModelContextTest, AnExceptionInsideAUnitUndoesIt) {
    auto* shelf = new Shelf(QStringLiteral("s"));
    context->insert(shelf);
    // Saved first, so that "unnamed" is the stored state and hasChanges() can be false again once
    // the units are undone.
    context->save();
    try {
        UnitOfWork outer(*context);
        shelf->setShelfLabel(QStringLiteral("outer"));
        {
            UnitOfWork inner(*context);
            shelf->setShelfLabel(QStringLiteral("inner"));
            // Committing an inner unit isn't final: when the outer one is left by the exception,
            // the label set in the inner one is undone too.
            inner.commit();
        }
        throw std::runtime_error("operation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(shelf->shelfLabel(), "unnamed");
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(ModelContextTest, SaveSignalNamesTheTypesWritten) {
    QSignalSpy saved(context.get(), &ModelContext::didSave);
    shelfWithBooks(QStringLiteral("s"), 1);
    context->save();
    ASSERT_EQ(saved.count(), 1);
    // Each type is named once and in alphabetical order, even though the shelf was inserted before
    // its book.
    EXPECT_EQ(saved.at(0).at(0).toStringList(), (QStringList{"Book", "Shelf"}));
    context->save(); // nothing pending: no signal
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(ModelContextTest, AppendOnlyRecordsAreQueriedWithPendingChangesMerged) {
    auto* book = new Book(QStringLiteral("k"), QStringLiteral("t"));
    context->insert(book);
    for (int minute = 0; minute < 10; ++minute)
        context->insert(new Note(at(minute), QString::number(minute)));
    context->save();

    auto reopened = store.open();
    // A half-open range from minute 3 up to but not including 6, newest first, so it matches the
    // notes 5, 4 and 3.
    auto range = FetchRequest()
                     .where(QStringLiteral("at"), FetchRequest::Op::greaterOrEqual, at(3))
                     .where(QStringLiteral("at"), FetchRequest::Op::less, at(6))
                     .sortedBy(QStringLiteral("at"), false);
    QList<Note*> notes = reopened->fetch<Note>(range);
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes.front()->noteBody(), "5");
    EXPECT_EQ(reopened->fetch<Note>(range), notes); // same objects

    // Takes "5" out of the range and puts a pending note at minute 4 into it. The range still
    // holds three notes (4, new, 3) and the whole table 10 - 1 + 1 = 10, though the store itself
    // hasn't changed.
    reopened->remove(notes.front());
    reopened->insert(new Note(at(4), QStringLiteral("new")));
    EXPECT_EQ(reopened->fetch<Note>(range).size(), 3);
    EXPECT_EQ(reopened->count(Note::schema(), range), 3);
    EXPECT_EQ(reopened->count(Note::schema()), 10);
    EXPECT_EQ(reopened->fetch<Note>(FetchRequest().sortedBy(QStringLiteral("at")).limitedTo(2)).size(), 2);
}

TEST_F(ModelContextTest, ValuesOfManyLogRowsComeWithoutRecordsAndWithPendingChanges) {
    for (int minute = 0; minute < 5; ++minute)
        context->insert(new Note(at(minute), QString::number(minute)));
    context->save();

    auto reopened = store.open();
    Note* changed = reopened->fetchFirst<Note>(FetchRequest().where(QStringLiteral("body"), QStringLiteral("1")));
    Note* removed = reopened->fetchFirst<Note>(FetchRequest().where(QStringLiteral("body"), QStringLiteral("2")));
    // Of minutes 1 to 4, "1" now reads "one", "2" is gone, and the pending note at minute 9 comes
    // last.
    changed->setValue(Note::body, QStringLiteral("one"));
    reopened->remove(removed);
    reopened->insert(new Note(at(9), QStringLiteral("new")));

    // Values come back in the order the fields are requested, so row[0] is the body and row[1] the
    // time.
    const auto values = reopened->fetchValues(
        Note::schema(), FetchRequest().where(QStringLiteral("at"), FetchRequest::Op::greaterOrEqual, at(1)),
        {QStringLiteral("body"), QStringLiteral("at")});
    QStringList bodies;
    for (const auto& row : values)
        bodies.append(row[0].toString());
    EXPECT_EQ(bodies, (QStringList{"one", "3", "4", "new"}));
    EXPECT_EQ(values.back()[1].toDateTime(), at(9));
    // An unknown field name is an error, not an empty column.
    EXPECT_THROW(reopened->fetchValues(Note::schema(), {}, {QStringLiteral("nope")}), StoreError);
}

TEST_F(ModelContextTest, ChildrenOfAnAppendOnlyListLoadOnDemand) {
    auto* book = new Book(QStringLiteral("k"), QStringLiteral("t"));
    context->insert(book);
    for (int minute = 0; minute < 3; ++minute) {
        auto* note = new Note(at(minute), QStringLiteral("n"));
        note->setNoteBook(book);
    }
    context->save();

    auto reopened = store.open();
    Book* stored = reopened->fetchFirst<Book>();
    // Linked before the stored book's notes are first read, so loading that list must combine
    // three stored rows with one pending record.
    auto* added = new Note(at(9), QStringLiteral("pending"));
    added->setNoteBook(stored);
    EXPECT_EQ(stored->notes().size(), 4);
    EXPECT_EQ(stored->notes().back(), added);
    // A note loaded on demand must point to the Book object already in this context, not to a
    // second one for the same row.
    EXPECT_EQ(stored->notes().front()->noteBook(), stored);
}

TEST_F(ModelContextTest, InjectedFetchFailureFailsOnce) {
    context->failNextFetch(StoreError::store(StoreError::injectedFailure, QStringLiteral("boom")));
    EXPECT_THROW(context->fetch<Shelf>(), StoreError);
    EXPECT_NO_THROW(context->fetch<Shelf>());
}

TEST_F(ModelContextTest, ValuesFromOutsideAreBoundNotSpliced) {
    // Spliced into SQL text, the quote would end the string literal and the rest would run as a
    // statement. Bound as a parameter it is plain data, so the book is found again by exactly this
    // key.
    const QString hostile = QStringLiteral("x'); DROP TABLE \"Book\"; --");
    context->insert(new Book(hostile, hostile));
    context->save();
    auto reopened = store.open();
    EXPECT_EQ(reopened->fetch<Note>(FetchRequest().where(QStringLiteral("body"), hostile)).size(), 0);
    ASSERT_EQ(reopened->fetch<Book>(FetchRequest().where(QStringLiteral("key"), hostile)).size(), 1);
}

// One book's notes, newest first and equal times by id, read with nothing
// pending or with one pending change merged.
TEST_F(ModelContextTest, RowsOfOneConditionMergeEachKindOfPendingChange) {
    auto* shown = new Book(QStringLiteral("shown"), QStringLiteral("t"));
    auto* other = new Book(QStringLiteral("other"), QStringLiteral("t"));
    context->insert(shown);
    context->insert(other);
    // The order of these calls matters: at equal times the lower id comes first, so twin-a has to
    // be added before twin-b.
    const auto addNote = [&](Book* book, int minute, const char* body) {
        auto* note = new Note(at(minute), QString::fromLatin1(body));
        note->setNoteBook(book);
    };
    addNote(shown, 1, "early");
    addNote(shown, 5, "twin-a");
    addNote(other, 3, "elsewhere");
    addNote(shown, 5, "twin-b");
    addNote(shown, 2, "leaving");
    context->save();

    // Looks records up in the context it is given, because each case below works on its own
    // reopened context and can't use objects from the fixture's one.
    const auto noteNamed = [](ModelContext& c, const char* body) {
        return c.fetchFirst<Note>(FetchRequest().where(QStringLiteral("body"), QString::fromLatin1(body)));
    };
    const auto bookKeyed = [](ModelContext& c, const char* key) {
        return c.fetchFirst<Book>(FetchRequest().where(QStringLiteral("key"), QString::fromLatin1(key)));
    };
    const struct {
        const char* name;
        std::function<void(ModelContext&)> change;
        QStringList expected;
    } cases[] = {
        {"nothing pending", [](ModelContext&) {}, {"twin-a", "twin-b", "leaving", "early"}},
        {"another book's note changed",
         [&](ModelContext& c) { noteNamed(c, "elsewhere")->setValue(Note::at, at(4)); },
         {"twin-a", "twin-b", "leaving", "early"}},
        {"inserted into it",
         [&](ModelContext& c) {
             // Same time as the twins but inserted later, so it sorts directly after them.
             auto* note = new Note(at(5), QStringLiteral("new"));
             note->setNoteBook(bookKeyed(c, "shown"));
         },
         {"twin-a", "twin-b", "new", "leaving", "early"}},
        {"moved in",
         [&](ModelContext& c) { noteNamed(c, "elsewhere")->setNoteBook(bookKeyed(c, "shown")); },
         {"twin-a", "twin-b", "elsewhere", "leaving", "early"}},
        {"moved out",
         [&](ModelContext& c) { noteNamed(c, "leaving")->setNoteBook(bookKeyed(c, "other")); },
         {"twin-a", "twin-b", "early"}},
        {"moved to another time",
         [&](ModelContext& c) { noteNamed(c, "early")->setValue(Note::at, at(9)); },
         {"early", "twin-a", "twin-b", "leaving"}},
        {"deleted", [&](ModelContext& c) { c.remove(noteNamed(c, "twin-a")); }, {"twin-b", "leaving", "early"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The changes are never saved, so each case starts from the same five stored notes.
        auto reopened = store.open();
        test.change(*reopened);
        const qint64 shownId = bookKeyed(*reopened, "shown")->persistentId();
        QStringList bodies;
        reopened->forEachRow(Note::schema(),
                             FetchRequest().where(QStringLiteral("book"), shownId).sortedBy(QStringLiteral("at"), false),
                             {QStringLiteral("body"), QStringLiteral("book")}, [&](const StoredRow& row) {
                                 // For the note that moved in, the row in the store still names
                                 // the other book; the value handed out must be the pending one.
                                 EXPECT_EQ(row.integer(1), shownId);
                                 bodies.append(QString::fromUtf8(row.utf8(0)));
                             });
        EXPECT_EQ(bodies, test.expected);
    }
    EXPECT_THROW(context->forEachRow(Note::schema(), FetchRequest().where(QStringLiteral("nope"), 1), {},
                                     [](const StoredRow&) {}),
                 StoreError);
}

// SQLite rewrites a row whole however few of its columns change, so a save
// writes each changed row once, whatever the number of its changed fields;
// a unique value that changes costs one more write (its placeholder first).
TEST_F(ModelContextTest, ASaveWritesEachChangedRowOnce) {
    auto* a = new Book(QStringLiteral("A"), QStringLiteral("t"));
    auto* b = new Book(QStringLiteral("B"), QStringLiteral("t"));
    context->insert(a);
    context->insert(b);
    context->save();
    // The counter belongs to one connection, so it must be read from the context that does the
    // saving.
    sqlite3* handle = context->database().handle();
    // Returns how many rows the save inserted, updated or deleted, as the difference of SQLite's
    // running total before and after.
    const auto rowsWritten = [&](const std::function<void()>& change) {
        const qint64 before = sqlite3_total_changes64(handle);
        change();
        context->save();
        return sqlite3_total_changes64(handle) - before;
    };

    EXPECT_EQ(rowsWritten([&] {
                  a->setBookTitle(QStringLiteral("x"));
                  a->setPageCount(300);
                  a->setBookRating(4.5);
                  a->setBookTitle(QStringLiteral("y"));
              }),
              1);
    // Keys change hands while other fields change too.
    EXPECT_EQ(rowsWritten([&] {
                  // Two rows each change a unique key: 2 × (placeholder + final write) = 4. The
                  // title and the page count add no writes of their own.
                  a->setBookKey(QStringLiteral("B"));
                  a->setBookTitle(QStringLiteral("z"));
                  b->setBookKey(QStringLiteral("C"));
                  b->setPageCount(12);
              }),
              4);

    auto reopened = store.open();
    const QList<Book*> books = reopened->fetch<Book>(FetchRequest().sortedBy(QStringLiteral("key")));
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0]->bookKey(), "B");
    EXPECT_EQ(books[0]->bookTitle(), "z");
    // The pages and the rating date from the first save. The second one, which changed only the
    // key and title of this row, must leave them alone.
    EXPECT_EQ(books[0]->pageCount(), 300);
    EXPECT_EQ(books[0]->bookRating(), 4.5);
    EXPECT_EQ(books[1]->bookKey(), "C");
    EXPECT_EQ(books[1]->pageCount(), 12);
}

} // namespace
