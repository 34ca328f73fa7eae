#include "ImportStore.h"

#include "formats/DeckParser.h"
#include "formats/DeckValidator.h"
#include "import/CuratedSet.h"
#include "import/DeckImporter.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

DeckFile deckWithCards(QList<qint64> units) {
    DeckFile file;
    file.id = QStringLiteral("d");
    file.name = QStringLiteral("D");
    file.unitLabel = QStringLiteral("Week");
    for (qint64 unit : units)
        file.cards.append({QStringLiteral("c%1").arg(file.cards.size()),
                           unit,
                           QStringLiteral("P"),
                           QStringLiteral("A"),
                           {},
                           {},
                           {},
                           {}});
    return file;
}

class CuratedDecksTest : public ImportStore {};

// What ships must pass the same checks as any deck a user hands in, and land
// in the store under its row's id.
TEST_F(CuratedDecksTest, BothShippedDecksPassTheChecksAndImportUnderTheirRowsId) {
    const QList<CuratedSet>& rows = CuratedSet::catalogue();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].colourHex, DeckImporter::deckColours[0]);
    EXPECT_EQ(rows[1].colourHex, DeckImporter::deckColours[1]);

    DeckImporter importer(*context, events);
    for (const CuratedSet& row : rows) {
        EXPECT_TRUE(row.id.startsWith("curated-")) << row.id.toStdString();
        const std::optional<QString> path = row.url();
        ASSERT_TRUE(path.has_value()) << row.resource.toStdString();
        const QByteArray bytes = bytesOf(*path);

        const DeckValidator::Result checked =
            DeckValidator::validate(QString::fromUtf8(bytes), QString(), QString(), QString(),
                                    DeckFile::read(bytes).answerMode.value_or(AnswerMode::typed));
        EXPECT_TRUE(checked.passed())
            << row.id.toStdString() << ": "
            << (checked.problems.isEmpty() ? std::string()
                                           : checked.problems[0].message.toStdString());

        const ParsedDeck parsed = DeckParser::parseData(bytes);
        EXPECT_EQ(parsed.id, row.id);
        EXPECT_GE(parsed.cards.size(), 40);
        const DeckImporter::Outcome outcome = importer.importDeck(parsed, t0);
        EXPECT_EQ(outcome.cardsAdded, parsed.cards.size());
        EXPECT_TRUE(CuratedSet::summaries().contains(row.id));
    }
    EXPECT_EQ(CuratedSet::summaries().value(rows[0].id), "50 cards · 5 units · typed answers");
    EXPECT_EQ(CuratedSet::summaries().value(rows[1].id),
              "48 cards · 4 units · typed or multiple choice");
}

TEST(CuratedSetTest, AFolderWithNeitherFileListsBothRowsAndSummarisesNone) {
    QTemporaryDir empty;
    EXPECT_EQ(CuratedSet::catalogue().size(), 2);
    EXPECT_TRUE(CuratedSet::summariesIn(empty.path()).isEmpty());
    for (const CuratedSet& row : CuratedSet::catalogue())
        EXPECT_FALSE(row.url(empty.path()).has_value());
}

TEST(CuratedSetTest, ACorruptFileLeavesTheOtherRowItsSummary) {
    QTemporaryDir folder;
    const CuratedSet& vocabulary = CuratedSet::catalogue()[0];
    const CuratedSet& questions = CuratedSet::catalogue()[1];
    writeFile(folder.filePath(vocabulary.resource + ".json"), "{\"version\": 1, \"cards\": [");
    // A repeated card id is the parser's objection, not the summary's.
    DeckFile repeated = deckWithCards({1, 1});
    repeated.cards[1].id = repeated.cards[0].id;
    writeFile(folder.filePath(questions.resource + ".json"), repeated.write());

    const QHash<QString, QString> summaries = CuratedSet::summariesIn(folder.path());
    EXPECT_FALSE(summaries.contains(vocabulary.id));
    EXPECT_EQ(summaries.value(questions.id), "2 cards · 1 unit · typed answers");
}

TEST(CuratedSetTest, TheSummaryCountsCardsUnitsAndTheWayOfAnswering) {
    DeckFile declaredEmpty = deckWithCards({1, 2});
    declaredEmpty.units = QList<DeckFile::Unit>{};
    DeckFile multipleChoice = deckWithCards({4});
    multipleChoice.answerMode = AnswerMode::multipleChoice;
    DeckFile typed = deckWithCards({1});
    typed.answerMode = AnswerMode::typed;
    const struct {
        const char* name;
        DeckFile file;
        const char* summary;
    } cases[] = {
        {"units from the cards", deckWithCards({1, 1, 2, 5}), "4 cards · 3 units · typed answers"},
        {"an empty units list", declaredEmpty, "2 cards · 0 units · typed answers"},
        {"one card, one unit", typed, "1 card · 1 unit · typed answers"},
        {"multiple choice", multipleChoice, "1 card · 1 unit · typed or multiple choice"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CuratedSet::summaryOf(c.file).toStdString(), c.summary) << c.name;
}

} // namespace
