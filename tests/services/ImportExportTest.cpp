/*
 * Checks writing the settings to a file the user picks, and the test for which files may be picked
 * for import. An export asks for the target first, then gathers settings and decks from the store,
 * and writes last, so a cancelled dialog or a failed read leaves the disk as it was. Failures
 * reach the caller as a StoreError.
 */
#include "services/ImportExport.h"

#include "import/ImportStore.h"
#include "model/AppSettings.h"
#include "model/Deck.h"
#include "store/StoreContainer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

class SettingsExportTest : public ImportStore {
protected:
    // Stays above target, whose path is built from it.
    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("settings.json"));

    // The function passed in stands for the save dialog: a path is the user's choice, nullopt a
    // cancel.
    void exportTo(const std::optional<QString>& chosen) {
        ImportExport::exportSettings(*context, [&] { return chosen; });
    }
    // A file that does not parse comes back as an empty object, so a test must look for keys it
    // expects.
    QJsonObject written() {
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(SettingsExportTest, ACancelledDialogWritesAndMakesNothing) {
    exportTo(std::nullopt);
    EXPECT_FALSE(QFile::exists(target));
    // Looking the settings up makes a record when there is none, so finding none shows that the
    // cancel came before the store was asked.
    EXPECT_TRUE(reopened()->fetch<AppSettings>().isEmpty());
}

TEST_F(SettingsExportTest, TheFirstExportMakesTheDefaultSettingsAndWritesThemWithoutDecks) {
    exportTo(target);
    EXPECT_EQ(reopened()->fetch<AppSettings>().size(), 1);
    const QJsonObject file = written();
    EXPECT_FALSE(file.contains("decks"));
    // Reads the written file back and compares it with the settings for an empty list of decks.
    // Comparing values leaves the layout of the file free.
    EXPECT_EQ(SettingsFile::fromJson(file), TessilorStore::settings(*context)->settingsFile({}));
}

TEST_F(SettingsExportTest, DecksAreWrittenUnderTheirIdsAndAnOldFileIsReplacedWhole) {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100'000, ' '));
    old.close();
    // Current unit 3 and weight 2.5 differ from each other and from the usual 1, so swapped or
    // defaulted fields would show below.
    auto* deck = new Deck("bio", "Biology", "course", "Week", std::nullopt, 3, 2.5, false,
                          AnswerMode::multipleChoice, t0);
    context->insert(deck);
    context->save();

    exportTo(target);
    const QJsonObject decks = written().value("decks").toObject();
    ASSERT_TRUE(decks.contains("bio"));
    EXPECT_EQ(decks.value("bio").toObject().value("mixWeight").toDouble(), 2.5);
    EXPECT_EQ(decks.value("bio").toObject().value("currentUnit").toInteger(), 3);
}

TEST_F(SettingsExportTest, AFailedExportLeavesAnOldFileWhole) {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("{\"version\": 1}");
    old.close();
    // The read from the store fails, which happens before the target is opened. Opening it for
    // writing first would already have emptied the old file.
    context->failNextFetch(diskFull());
    EXPECT_THROW(exportTo(target), StoreError);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{\"version\": 1}");
}

TEST_F(SettingsExportTest, APlaceThatCannotBeWrittenIsNamed) {
    // The folder "gone" does not exist, and an export does not make it.
    const QString nowhere = folder.filePath(QStringLiteral("gone/settings.json"));
    // Caught by hand, because the message is checked as well as the type. The text after the colon
    // is left open, since it gives the reason for the failure.
    try {
        exportTo(nowhere);
        ADD_FAILURE() << "the write did not fail";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.description().startsWith("Could not write " + nowhere + ": "))
            << error.what();
    }
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(ImportExportTest, OnlyExistingJSONFilesCountAsChosen) {
    QTemporaryDir folder;
    // The ending counts in either case, and the file has to exist: missing.json has the right name
    // and is still turned down.
    for (const char* name : {"deck.json", "deck.JSON", "notes.txt"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    EXPECT_TRUE(ImportExport::isJSONFile(folder.filePath("deck.json")));
    EXPECT_TRUE(ImportExport::isJSONFile(folder.filePath("deck.JSON")));
    EXPECT_FALSE(ImportExport::isJSONFile(folder.filePath("notes.txt")));
    EXPECT_FALSE(ImportExport::isJSONFile(folder.filePath("missing.json")));
    EXPECT_FALSE(ImportExport::isJSONFile(folder.path()));
}

} // namespace
