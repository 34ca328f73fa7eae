// Random sequences of inserts, deletes, links, key changes, saves, rollbacks
// and units of work (some of them failing), checked after every step against
// what a freshly opened context reads from the store file.
// TESSILOR_DIFFERENTIAL_SEEDS sets how many seeds run (default 40).
#include "TestRecords.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Every record as a line of text, sorted: readable when a comparison fails.
using Snapshot = std::string;

// One seed's run. context_ is the memory under test and saved_ is the model of what the store
// should hold. saved_ moves forward only when a save or a unit's commit succeeds; any other step
// must leave the store equal to it.
class RandomRun {
public:
    // With the same standard library, a seed repeats the same choices, so a failing run can be
    // replayed from its number.
    explicit RandomRun(unsigned seed) : random_(seed) {}

    void steps(int count) {
        saved_ = snapshot(*context_);
        // Stops at the first step that fails, because later differences would mostly be
        // consequences of it.
        for (step_ = 0; step_ < count && !::testing::Test::HasFailure(); ++step_) {
            oneStep();
            checkLinks();
            if (!context_->hasChanges())
                expectEqual(snapshot(*context_), saved_, "memory without pending changes");
            // Runs at steps 0, 8, 16 and so on, and catches a step that wrote to the store without
            // being a save.
            if (step_ % 8 == 0)
                expectEqual(storeSnapshot(), saved_, "store");
        }
    }

private:
    TestStore store_;
    // Depends on store_ being declared first, both to open it and to be destroyed before it.
    std::unique_ptr<ModelContext> context_ = store_.open();
    std::mt19937 random_;
    int step_ = 0;
    // Gives every new note its own body (n1, n2, …), so that notes stay distinguishable in a
    // snapshot.
    int counter_ = 0;
    Snapshot saved_;
    QList<Record*> everything_; // every record ever inserted, deleted ones included

    // Uniform in 0 … n-1; n must be at least 1, since the distribution needs a non-empty range.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    template <typename T>
    T* anyLive() {
        // Null when nothing is live, and otherwise in about one call in ten. Callers either skip
        // the step or pass the null on as "no link", which is how unlinking gets tested.
        const QList<T*> live = context_->fetch<T>();
        return live.isEmpty() || chance(10) ? nullptr : live[pick(int(live.size()))];
    }
    Record* anyLiveRecord() {
        switch (pick(3)) {
        case 0:
            return anyLive<Shelf>();
        case 1:
            return anyLive<Book>();
        default:
            return anyLive<Note>();
        }
    }
    // The small pool is what makes keys collide: key("b", 10) yields only b0 to b9, so duplicate
    // keys, and saves failing on them, come up by themselves.
    QString key(const char* prefix, int pool) { return QString::fromLatin1(prefix) + QString::number(pick(pool)); }

    static QString shelfOf(Book* b) { return b->bookShelf() ? b->bookShelf()->shelfId() : QStringLiteral("-"); }
    static QString bookOf(Note* n) { return n->noteBook() ? n->noteBook()->bookKey() : QStringLiteral("-"); }

    // Links are written as the key of the record they lead to, not as ids or pointers, so that
    // snapshots from different contexts can be compared. Sorting makes the text independent of
    // fetch order.
    static Snapshot snapshot(ModelContext& context) {
        QStringList rows;
        for (Shelf* s : context.fetch<Shelf>())
            rows.append(QStringLiteral("S %1 %2").arg(s->shelfId(), s->shelfLabel()));
        for (Book* b : context.fetch<Book>())
            rows.append(QStringLiteral("B %1 %2 %3 %4").arg(b->bookKey(), b->bookTitle()).arg(b->pageCount()).arg(shelfOf(b)));
        for (Note* n : context.fetch<Note>())
            rows.append(QStringLiteral("N %1 %2 %3").arg(n->noteBody()).arg(n->noteAt().toSecsSinceEpoch()).arg(bookOf(n)));
        rows.sort();
        return rows.join(QLatin1Char('\n')).toStdString();
    }
    Snapshot storeSnapshot() const {
        auto fresh = store_.open();
        return snapshot(*fresh);
    }
    void expectEqual(const Snapshot& actual, const Snapshot& expected, const char* what) {
        EXPECT_EQ(actual, expected) << what << " differs at step " << step_;
    }

    // Both sides of every link agree, and the lists agree with fetches.
    void checkLinks() {
        for (Shelf* shelf : context_->fetch<Shelf>()) {
            const QList<Book*> books = shelf->books();
            for (Book* book : books) {
                EXPECT_EQ(book->bookShelf(), shelf) << "step " << step_;
            }
            // Compares lists, not sets: the shelf's books must also be in the order in which a
            // fetch returns them.
            EXPECT_EQ(books, context_->fetch<Book>(FetchRequest().where(QStringLiteral("shelf"), QVariant::fromValue<Record*>(shelf))))
                << "step " << step_;
        }
        for (Book* book : context_->fetch<Book>()) {
            if (Shelf* shelf = book->bookShelf()) {
                EXPECT_FALSE(shelf->isDeleted());
                EXPECT_TRUE(shelf->books().contains(book)) << "step " << step_;
            }
            const QList<Note*> notes = book->notes();
            for (Note* note : notes) {
                EXPECT_EQ(note->noteBook(), book) << "step " << step_;
            }
            EXPECT_EQ(notes, context_->fetch<Note>(FetchRequest().where(QStringLiteral("book"), QVariant::fromValue<Record*>(book))))
                << "step " << step_;
        }
        // The loop above shows that listed notes point back to their book; this one shows that no
        // linked note is missing from its book's list.
        for (Note* note : context_->fetch<Note>()) {
            if (Book* book = note->noteBook()) {
                EXPECT_TRUE(book->notes().contains(note)) << "step " << step_;
            }
        }
    }

    void track(Record* record) {
        if (!everything_.contains(record))
            everything_.append(record);
    }

    // One change of memory; may throw StoreError when refused.
    void change() {
        // pick(9) gives 0 to 8, so the default branch is case 8 and as likely as the others.
        switch (pick(9)) {
        case 0: {
            auto* shelf = new Shelf(key("s", 6));
            context_->insert(shelf);
            track(shelf);
            break;
        }
        case 1: {
            auto* book = new Book(key("b", 10), QStringLiteral("t"));
            context_->insert(book);
            track(book);
            book->setBookShelf(anyLive<Shelf>());
            break;
        }
        case 2: {
            // Only 50 different times, whole minutes apart, so notes with equal times do occur.
            auto* note = new Note(QDateTime::fromSecsSinceEpoch(pick(50) * 60, Qt::UTC),
                                  QStringLiteral("n%1").arg(++counter_));
            context_->insert(note);
            track(note);
            note->setNoteBook(anyLive<Book>());
            break;
        }
        case 3:
            if (Record* record = anyLiveRecord())
                context_->remove(record);
            break;
        case 4:
            if (Book* book = anyLive<Book>())
                book->setBookKey(key("b", 10));
            break;
        case 5:
            if (Book* book = anyLive<Book>())
                book->setBookShelf(anyLive<Shelf>());
            break;
        case 6:
            if (Note* note = anyLive<Note>())
                note->setNoteBook(anyLive<Book>());
            break;
        case 7:
            if (Book* book = anyLive<Book>()) {
                book->setBookTitle(QStringLiteral("t%1").arg(pick(3)));
                book->setPageCount(pick(3));
            }
            if (Shelf* shelf = anyLive<Shelf>())
                shelf->setShelfLabel(QStringLiteral("l%1").arg(pick(3)));
            break;
        default:
            // A deleted record brought back as a new one: refused when it links
            // to a record that is gone.
            if (!everything_.isEmpty()) {
                Record* record = everything_[pick(int(everything_.size()))];
                // The pick may hit a record that is still live, and then nothing happens.
                // Otherwise it was deleted or its insert was undone.
                if (!record->isInserted())
                    context_->insert(record);
            }
            break;
        }
    }

    // A change that may be refused; a refusal changes nothing.
    void refusableChange() {
        const Snapshot before = snapshot(*context_);
        const bool pendingBefore = context_->hasChanges();
        try {
            change();
        } catch (const StoreError&) {
            expectEqual(snapshot(*context_), before, "memory after a refused change");
            EXPECT_EQ(context_->hasChanges(), pendingBefore);
        }
    }

    void linkToADeletedShelf() {
        Shelf* shelf = anyLive<Shelf>();
        Book* book = anyLive<Book>();
        if (!shelf || !book)
            return;
        context_->remove(shelf);
        // If the book stood on the removed shelf, the cascade has deleted it too, and there is
        // nothing left to link.
        if (book->isDeleted())
            return;
        // Read after the removal, so the check below sees only what the refused link did.
        Shelf* before = book->bookShelf();
        EXPECT_THROW(book->setBookShelf(shelf), StoreError);
        EXPECT_EQ(book->bookShelf(), before);
    }

    void save() {
        // Taken before the save because both outcomes need it: success makes it the new saved_,
        // and failure must leave memory equal to it, with the changes still pending.
        const Snapshot memory = snapshot(*context_);
        if (chance(10))
            context_->failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("injected")));
        try {
            context_->save();
            saved_ = memory;
            expectEqual(storeSnapshot(), saved_, "store after a save");
        } catch (const StoreError&) {
            expectEqual(snapshot(*context_), memory, "memory after a failed save");
            expectEqual(storeSnapshot(), saved_, "store after a failed save");
        }
    }

    void unit() {
        // May include changes already pending before the unit. A failed unit must restore exactly
        // this state, not the last saved one.
        const Snapshot before = snapshot(*context_);
        const bool abort = chance(20);
        if (chance(10))
            context_->failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("injected")));
        bool committed = false;
        try {
            UnitOfWork unit(*context_);
            // Makes one to four changes, some of them inside a nested unit. A refused change isn't
            // caught here, so it ends the whole unit.
            for (int i = 1 + pick(4); i > 0; --i) {
                if (chance(15)) {
                    UnitOfWork inner(*context_);
                    change();
                    inner.commit();
                } else {
                    change();
                }
            }
            if (abort)
                throw std::runtime_error("the operation failed");
            // Has to be taken before the commit but becomes saved_ only after it. If the commit
            // throws, saved_ keeps describing the unchanged store.
            const Snapshot memory = snapshot(*context_);
            unit.commit();
            committed = true;
            saved_ = memory;
        } catch (const std::exception&) {
        }
        if (committed) {
            EXPECT_FALSE(context_->hasChanges());
            expectEqual(storeSnapshot(), saved_, "store after a unit");
        } else {
            // By now the unit has been destroyed, since stack unwinding finishes before the
            // handler runs, so its undo is complete.
            expectEqual(snapshot(*context_), before, "memory after a failed unit");
            expectEqual(storeSnapshot(), saved_, "store after a failed unit");
        }
    }

    void oneStep() {
        // Out of 100 steps, on average 50 are single changes, 5 links to a deleted shelf, 15
        // saves, 7 rollbacks, 18 units and 5 reads of old pointers.
        const int what = pick(100);
        if (what < 50) {
            refusableChange();
        } else if (what < 55) {
            linkToADeletedShelf();
        } else if (what < 70) {
            save();
        } else if (what < 77) {
            context_->rollback();
            expectEqual(snapshot(*context_), saved_, "memory after a rollback");
        } else if (what < 95) {
            unit();
        } else {
            // Pointers held from earlier, deleted records included, stay readable.
            for (Record* record : std::as_const(everything_))
                (void)record->value(0).toString();
        }
    }
};

// Seeds run from 1 up to the first failure, each with its own store and 200 steps, so the default
// of 40 seeds makes up to 8000 steps. The trace names the seed to replay. A variable that is set
// but isn't a number reads as 0, and no seed runs.
TEST(RecordEngineDifferentialTest, RandomSequencesKeepMemoryAndStoreInStep) {
    const int seeds = qEnvironmentVariableIsSet("TESSILOR_DIFFERENTIAL_SEEDS")
                          ? qEnvironmentVariableIntValue("TESSILOR_DIFFERENTIAL_SEEDS")
                          : 40;
    for (int seed = 1; seed <= seeds && !::testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandomRun(unsigned(seed)).steps(200);
    }
}

} // namespace
