#include "store/StoreFiles.h"

#include "core/Calendar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every file and folder under a folder, by relative path: a file maps to its
// content, a folder to "<folder>". Two equal snapshots mean nothing moved.
using Snapshot = QMap<QString, QByteArray>;

class StoreFilesTest : public ::testing::Test {
protected:
    QTemporaryDir base;

    QString path(const QString& relative) const { return base.filePath(relative); }

    void write(const QString& relative, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }

    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

    Snapshot snapshot(const QString& relative) const {
        Snapshot entries;
        const QDir root(path(relative));
        QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            QFile file(entry);
            entries.insert(root.relativeFilePath(entry),
                           it.fileInfo().isDir()            ? QByteArray("<folder>")
                           : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                            : QByteArray("<unreadable>"));
        }
        return entries;
    }

    // A store under the former name, with its write-ahead log, a log and an earlier copy.
    void writeLegacyStore() const {
        write(QStringLiteral("Varnholt/Varnholt.store"), "main");
        write(QStringLiteral("Varnholt/Varnholt.store-wal"), "wal");
        write(QStringLiteral("Varnholt/store-errors.log"), "log");
        write(QStringLiteral("Varnholt/Backups/2024-01-01T000000.store"), "old copy");
    }
};

// --- store address and legacy move

TEST_F(StoreFilesTest, LegacyStoreMovesWithItsSideFilesAndEverythingElseInItsFolder) {
    writeLegacyStore();

    EXPECT_EQ(TessilorStore::storeURL(base.path()),
              path(QStringLiteral("Tessilor/Tessilor.store")));

    EXPECT_FALSE(exists(QStringLiteral("Varnholt")));
    EXPECT_EQ(snapshot(QStringLiteral("Tessilor")),
              (Snapshot{{"Tessilor.store", "main"},
                        {"Tessilor.store-wal", "wal"},
                        {"store-errors.log", "log"},
                        {"Backups", "<folder>"},
                        {"Backups/2024-01-01T000000.store", "old copy"}}));
}

TEST_F(StoreFilesTest, LegacyFolderBesideACurrentOneIsLeftAlone) {
    writeLegacyStore();
    write(QStringLiteral("Tessilor/Tessilor.store"), "current");
    const Snapshot before = snapshot(QString());

    EXPECT_EQ(TessilorStore::storeURL(base.path()),
              path(QStringLiteral("Tessilor/Tessilor.store")));
    EXPECT_EQ(snapshot(QString()), before);
}

TEST_F(StoreFilesTest, WithoutAnyStoreAnEmptyStoreFolderIsMadeWithItsParents) {
    const QString support = path(QStringLiteral("home/.local/share"));

    EXPECT_EQ(TessilorStore::storeURL(support),
              support + QStringLiteral("/Tessilor/Tessilor.store"));
    EXPECT_EQ(snapshot(QStringLiteral("home/.local/share")), (Snapshot{{"Tessilor", "<folder>"}}));
    EXPECT_EQ(TessilorStore::storeURL(support),
              support + QStringLiteral("/Tessilor/Tessilor.store"));
}

// A store file whose new name is taken keeps its own, and so do its side
// files: a write-ahead log must never meet a store file not its own. Nothing
// is replaced, nothing is thrown, and the store opens at the current address.
TEST_F(StoreFilesTest, LegacyStoreFilesWhoseNewNameIsTakenStayAsTheyAre) {
    struct Case {
        const char* name;
        QString obstacle; // in the legacy folder, where a rename must go
        bool folder;
    };
    const QList<Case> cases{
        {"store file already there", QStringLiteral("Tessilor.store"), false},
        {"write-ahead log target taken", QStringLiteral("Tessilor.store-wal"), true},
        {"shared-memory target taken", QStringLiteral("Tessilor.store-shm"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(base.path()).removeRecursively();
        makeFolder(QString());
        writeLegacyStore();
        write(QStringLiteral("Varnholt/Varnholt.store-shm"), "shm");
        if (c.folder)
            makeFolder(QStringLiteral("Varnholt/") + c.obstacle);
        else
            write(QStringLiteral("Varnholt/") + c.obstacle, "stray");
        const Snapshot before = snapshot(QStringLiteral("Varnholt"));

        EXPECT_EQ(TessilorStore::storeURL(base.path()),
                  path(QStringLiteral("Tessilor/Tessilor.store")));
        EXPECT_FALSE(exists(QStringLiteral("Varnholt")));
        EXPECT_EQ(snapshot(QStringLiteral("Tessilor")), before);
    }
}

TEST_F(StoreFilesTest, StoreFolderThatCannotBeMadeThrows) {
    write(QStringLiteral("Tessilor"), "a file in the way");
    EXPECT_THROW(TessilorStore::storeURL(base.path()), StoreError);
}

TEST_F(StoreFilesTest, DataFolderIsTheXdgDataHome) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString home = path(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    const QString found = TessilorStore::applicationSupport();
    qputenv("XDG_DATA_HOME", saved);
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(found, home);
    EXPECT_TRUE(QFileInfo(home).isDir());
}

// --- copies of a damaged store

class StoreBackupTest : public StoreFilesTest {
protected:
    const Calendar berlin{QTimeZone(QByteArray("Europe/Berlin"))};
    // 15:05:00 in Berlin on 9 March 2025.
    const QDateTime when{QDate(2025, 3, 9), QTime(14, 5), Qt::UTC};
    QString store = path(QStringLiteral("Tessilor/Tessilor.store"));
};

TEST_F(StoreBackupTest, CopiesTheStoreAndItsExistingSideFilesUnderTheLocalStamp) {
    write(QStringLiteral("Tessilor/Tessilor.store"), "main");
    write(QStringLiteral("Tessilor/Tessilor.store-wal"), "wal");

    EXPECT_EQ(TessilorStore::backup(store, when, berlin),
              path(QStringLiteral("Tessilor/Backups/2025-03-09T150500.store")));
    EXPECT_EQ(
        snapshot(QStringLiteral("Tessilor/Backups")),
        (Snapshot{{"2025-03-09T150500.store", "main"}, {"2025-03-09T150500.store-wal", "wal"}}));

    // Within the same second the target exists; a second later it does not.
    EXPECT_THROW(TessilorStore::backup(store, when.addMSecs(999), berlin), StoreError);
    EXPECT_EQ(TessilorStore::backup(store, when.addSecs(1), berlin),
              path(QStringLiteral("Tessilor/Backups/2025-03-09T150501.store")));
}

TEST_F(StoreBackupTest, FailedCopyStopsAtOnceAndKeepsEarlierCopies) {
    write(QStringLiteral("Tessilor/Tessilor.store"), "main");
    write(QStringLiteral("Tessilor/Tessilor.store-wal"), "wal");
    write(QStringLiteral("Tessilor/Tessilor.store-shm"), "shm");
    write(QStringLiteral("Tessilor/Backups/2025-03-09T150500.store-wal"), "in the way");

    EXPECT_THROW(TessilorStore::backup(store, when, berlin), StoreError);
    EXPECT_EQ(snapshot(QStringLiteral("Tessilor/Backups")),
              (Snapshot{{"2025-03-09T150500.store", "main"},
                        {"2025-03-09T150500.store-wal", "in the way"}}));
}

TEST_F(StoreBackupTest, BackupsFolderThatCannotBeMadeThrows) {
    write(QStringLiteral("Tessilor/Tessilor.store"), "main");
    write(QStringLiteral("Tessilor/Backups"), "a file in the way");
    EXPECT_THROW(TessilorStore::backup(store, when, berlin), StoreError);
}

// --- description of a failure

StoreError chain(int depth) {
    StoreError error(QStringLiteral("D%1").arg(depth), depth, QStringLiteral("level %1").arg(depth),
                     {{QStringLiteral("k"), QStringLiteral("v%1").arg(depth)}});
    return depth == 7 ? error : error.wrapping(chain(depth + 1));
}

TEST(StoreDescribeTest, FailedOpenWithOneUnderlyingErrorTakesThreeLines) {
    const StoreError disk(QStringLiteral("SQLite"), 10, QStringLiteral("disk I/O error"));
    const StoreError open =
        StoreError::store(StoreError::notAStore, QStringLiteral("The store could not be opened."))
            .wrapping(disk);

    EXPECT_EQ(TessilorStore::describe(
                  open, QStringLiteral("/home/u/.local/share/Tessilor/Tessilor.store")),
              QStringLiteral("Store: /home/u/.local/share/Tessilor/Tessilor.store\n"
                             "Error: TessilorStore 1 \u00B7 The store could not be opened.\n"
                             "Underlying: SQLite 10 \u00B7 disk I/O error"));
    EXPECT_EQ(TessilorStore::describe(disk),
              QStringLiteral("Error: SQLite 10 \u00B7 disk I/O error"));
}

TEST(StoreDescribeTest, EightNestedErrorsAreDescribedSixDeepWithTheirDetails) {
    QString expected = QStringLiteral("Error: D0 0 \u00B7 level 0\n  k: v0");
    for (int depth = 1; depth <= 5; ++depth)
        expected += QStringLiteral("\nUnderlying: D%1 %1 \u00B7 level %1\n  k: v%1").arg(depth);

    EXPECT_EQ(TessilorStore::describe(chain(0)), expected);
}

// --- the store-errors log

class StoreLogTest : public StoreFilesTest {
protected:
    const QDateTime now{QDate(2025, 3, 9), QTime(14, 5), Qt::UTC};
};

TEST_F(StoreLogTest, FirstEntryCreatesTheLogAndLaterOnesAppendAfterABlankLine) {
    makeFolder(QStringLiteral("Tessilor"));

    TessilorStore::logError(QStringLiteral("first\nfailure"), now, base.path());
    TessilorStore::logError(QStringLiteral("second · ü"), now.addSecs(61), base.path());

    EXPECT_EQ(
        snapshot(QStringLiteral("Tessilor")),
        (Snapshot{{"store-errors.log", QStringLiteral("2025-03-09T14:05:00Z\nfirst\nfailure\n\n"
                                                      "2025-03-09T14:06:01Z\nsecond · ü\n\n")
                                           .toUtf8()}}));
}

TEST_F(StoreLogTest, WithoutTheStoreFolderNothingIsWritten) {
    writeLegacyStore();
    const Snapshot before = snapshot(QString());

    TessilorStore::logError(QStringLiteral("failure"), now, base.path());

    EXPECT_EQ(snapshot(QString()), before);
}

// An existing log that cannot be opened keeps its place: the entry is lost,
// never the earlier ones.
TEST_F(StoreLogTest, LogThatCannotBeOpenedIsNeverReplaced) {
    makeFolder(QStringLiteral("Tessilor/store-errors.log"));
    write(QStringLiteral("Tessilor/store-errors.log/earlier"), "kept");
    const Snapshot before = snapshot(QString());

    TessilorStore::logError(QStringLiteral("failure"), now, base.path());

    EXPECT_EQ(snapshot(QString()), before);
}

} // namespace
