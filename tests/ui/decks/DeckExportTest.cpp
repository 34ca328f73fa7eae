// A stored deck exported as a deck file, and the name proposed for it.
#include "DecksFixture.h"

#include "ui/decks/DeckExport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder is deleted along with the fixture, so exported files do not outlive their test.
struct DeckExportTest : DecksFixture, ::testing::Test {
    QTemporaryDir folder;
};

TEST(DeckExportName, IsAlwaysAPlainFileName) {
    // Slashes, backslashes and line breaks become dashes and leading dots are dropped:
    // "../../etc/passwd" turns into "..-..-etc-passwd" and then loses its first two dots. An id
    // with nothing left is named "deck".
    const QList<QPair<QString, QString>> cases{
        {"bio-101", "bio-101.json"},
        {"../../etc/passwd", "-..-etc-passwd.json"},
        {".hidden", "hidden.json"},
        {"...", "deck.json"},
        {"a\\b", "a-b.json"},
        {"line\nbreak", "line-break.json"},
        {"", "deck.json"}};
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(DeckExport::proposedFileName(id), expected) << id.toStdString();
}

TEST_F(DeckExportTest, WritesWhatTheDeckIsMadeOfNeverItsProgress) {
    Deck* deck = addDeck("bio-101", 2.0, true, "Biology");
    // Stored first but expected second: cards are written in the text order of their ids, where
    // "a10" comes before "a9".
    addCard(deck, "a9", {"one"});
    Card* card = addCard(deck, "a10", {});
    card->setHint(QStringLiteral("think"));
    card->setMissed(4);
    context().save();

    const DeckFile file = DeckExport::fileOf(*deck, context());
    EXPECT_FALSE(file.kind.has_value());
    EXPECT_FALSE(file.groups.has_value());
    // Units are present but empty, unlike kind and groups, which are absent.
    ASSERT_TRUE(file.units.has_value());
    EXPECT_TRUE(file.units->isEmpty());
    ASSERT_EQ(file.cards.size(), 2);
    EXPECT_EQ(file.cards[0].id, "a10");
    EXPECT_FALSE(file.cards[0].answer.has_value());
    EXPECT_EQ(file.cards[0].acceptedAnswers, QStringList());
    EXPECT_EQ(file.cards[0].hint, "think");
    // A single accepted answer goes into the answer field alone and is not repeated in the list;
    // the card without answers has neither.
    EXPECT_EQ(file.cards[1].answer, "one");
    EXPECT_EQ(file.cards[1].acceptedAnswers, QStringList());

    const QString path = folder.filePath("biology.json");
    DeckExport::write(file, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reading the written bytes back must give an equal value, so nothing in the file is lost on
    // the way.
    EXPECT_EQ(DeckFile::read(written.readAll()), file);
}

TEST_F(DeckExportTest, TheScreenProposesTheIdAndReportsTheChosenName) {
    addDeck("bio-101", 1.0, true, "Biology");
    QString proposed;
    // The target is handed the proposed name and returns the path to write; the message then names
    // the file chosen, not the one proposed.
    screen().setExportTarget([&](const QString& name) -> std::optional<QString> {
        proposed = name;
        return folder.filePath("biology.json");
    });
    // An error left from earlier has to go once an export succeeds.
    services->setLastError(QStringLiteral("old"));
    screen().exportDeck();
    EXPECT_EQ(proposed, "bio-101.json");
    EXPECT_EQ(screen().message(), "Exported biology.json");
    EXPECT_FALSE(services->lastError().has_value());

    // The parent folders do not exist, so writing fails: the error is set and the earlier message
    // stays.
    screen().setExportTarget([&](const QString&) { return std::optional<QString>(folder.filePath("no/such/dir.json")); });
    screen().exportDeck();
    EXPECT_TRUE(services->lastError().has_value());
    EXPECT_EQ(screen().message(), "Exported biology.json");
}

} // namespace
