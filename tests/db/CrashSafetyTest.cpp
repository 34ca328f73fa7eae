#include "ChildTestProcess.h"
#include "TestRecords.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// A process killed in the middle of saving must leave a store that opens and
// holds every save that returned, whole, and no part of any other save.
//
// The test runs this binary again as a child (the same test, told by an
// environment variable to play the child) rather than forking: a fork copies
// whatever locks the test process's other threads hold at that moment.
namespace {

const char* const childStoreVariable = "TESSILOR_CRASH_TEST_STORE";
constexpr int booksPerBatch = 20;
// The child stops by itself if nobody kills it.
constexpr qint64 batchesAtMost = 100000;
constexpr int rounds = 4;
constexpr int waitMilliseconds = 30000;

QString shelfId(qint64 batch) {
    return QStringLiteral("shelf-%1").arg(batch);
}

// The child: saves batches until it is killed, numbering them on from what is
// stored, and reports each batch on stdout after its save returned. A batch is
// a shelf with its books, each book with a note: three tables in one save.
[[noreturn]] void saveBatchesUntilKilled(const QString& path) {
    try {
        auto database = openStoreDatabase(path);
        SchemaSql::createAll(*database, testEntities());
        ModelContext context(std::move(database), testEntities());
        const QDateTime start(QDate(2025, 3, 9), QTime(14, 5), Qt::UTC);
        const qint64 first = context.count(Shelf::schema());
        for (qint64 batch = first; batch < first + batchesAtMost; ++batch) {
            auto* shelf = new Shelf(shelfId(batch));
            context.insert(shelf);
            for (int i = 0; i < booksPerBatch; ++i) {
                auto* book =
                    new Book(QStringLiteral("%1-%2").arg(batch).arg(i), QStringLiteral("t"));
                context.insert(book);
                book->setPageCount(batch);
                book->setBookShelf(shelf);
                auto* note = new Note(start.addSecs(batch), QStringLiteral("n"));
                context.insert(note);
                note->setNoteBook(book);
            }
            context.save();
            std::printf("saved %lld\n", static_cast<long long>(batch));
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child failed: %s\n", error.what());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::_Exit(0);
}

// The highest batch number the child reported, or -1.
qint64 lastReported(const QByteArray& output) {
    qint64 last = -1;
    const QByteArray prefix("saved ");
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(prefix))
            last = std::max(last, line.mid(prefix.size()).toLongLong());
    }
    return last;
}

// Checks that the stored batches are 0 … n, each whole, and returns n (-1 when none).
qint64 checkWholeBatches(ModelContext& context) {
    const QList<Shelf*> shelves = context.fetch<Shelf>();
    QSet<QString> ids;
    for (Shelf* shelf : shelves) {
        ids.insert(shelf->shelfId());
        EXPECT_EQ(shelf->books().size(), booksPerBatch) << shelf->shelfId().toStdString();
    }
    const auto last = qint64(shelves.size()) - 1;
    for (qint64 batch = 0; batch <= last; ++batch)
        EXPECT_TRUE(ids.contains(shelfId(batch))) << "missing batch " << batch;
    for (Book* book : context.fetch<Book>()) {
        const Shelf* shelf = book->bookShelf();
        EXPECT_EQ(shelf ? shelf->shelfId() : QString(), shelfId(book->pageCount()));
        EXPECT_EQ(book->notes().size(), 1) << book->bookKey().toStdString();
    }
    EXPECT_EQ(context.count(Book::schema()), shelves.size() * booksPerBatch);
    EXPECT_EQ(context.count(Note::schema()), shelves.size() * booksPerBatch);
    return last;
}

TEST(CrashSafetyTest, SavesThatReturnedSurviveAKillAndNoPartOfAnotherSaveDoes) {
    if (qEnvironmentVariableIsSet(childStoreVariable))
        saveBatchesUntilKilled(qEnvironmentVariable(childStoreVariable));

    TestStore store;
    const auto* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2")
            .arg(QString::fromUtf8(self->test_suite_name()), QString::fromUtf8(self->name()));
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(childStoreVariable), store.path());

    qint64 confirmed = -1; // the last batch whose save returned, over all rounds
    for (int round = 0; round < rounds; ++round) {
        // Kill after a random number of reported saves, a random moment later:
        // anywhere in building, saving or reporting the next batch.
        const int reportsBeforeKill = int(QRandomGenerator::global()->bounded(1, 8));
        const auto delayMicroseconds = QRandomGenerator::global()->bounded(3000);
        SCOPED_TRACE(testing::Message() << "round " << round << ", kill after " << reportsBeforeKill
                                        << " reports and " << delayMicroseconds << " µs");

        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        ASSERT_TRUE(child.waitForStarted(waitMilliseconds));
        QByteArray output;
        int reports = 0;
        while (reports < reportsBeforeKill) {
            if (!child.canReadLine() && !child.waitForReadyRead(waitMilliseconds)) {
                FAIL() << "the child stopped: " << child.readAllStandardError().toStdString();
            }
            while (child.canReadLine()) {
                const QByteArray line = child.readLine();
                output += line;
                reports += line.startsWith("saved ") ? 1 : 0;
            }
        }
        QThread::usleep(delayMicroseconds);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(waitMilliseconds));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << child.readAllStandardError().toStdString();
        output += child.readAllStandardOutput();

        const qint64 reported = lastReported(output);
        ASSERT_GT(reported, confirmed);
        confirmed = reported;

        // The batch in flight at the kill may have been saved before it could be reported.
        const auto reopened = store.open();
        const qint64 stored = checkWholeBatches(*reopened);
        EXPECT_GE(stored, confirmed);
        EXPECT_LE(stored, confirmed + 1);
        if (::testing::Test::HasFailure())
            return;
        confirmed = stored;
    }
}

} // namespace
