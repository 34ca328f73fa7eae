/*
 * Holds the fixed list of bundled decks and works out a short summary for each one whose file can
 * be read. summaries() caches what summariesIn() finds in the resource folder; summariesIn() walks
 * the catalogue, locates each file through url(), and has summaryOf() word the result.
 */
#include "import/CuratedSet.h"

#include "core/CountText.h"

#include <QDir>
#include <QFile>
#include <QSet>

const QList<CuratedSet>& CuratedSet::catalogue() {
    static const QList<CuratedSet> rows{
        {QStringLiteral("curated-spanish-starter"), QStringLiteral("Spanish starter vocabulary"),
         QStringLiteral("Fifty everyday Spanish words and phrases to translate into English, "
                        "in five units from greetings to time and numbers."),
         QStringLiteral("spanish-starter"), QStringLiteral("#397097")},
        {QStringLiteral("curated-science-essentials"), QStringLiteral("Science essentials"),
         QStringLiteral("Questions on chemistry, physics, biology and Earth and space, answered "
                        "from four choices."),
         QStringLiteral("science-essentials"), QStringLiteral("#BA4949")},
    };
    return rows;
}

// Tests only that the file exists; whether it opens and parses is found out in summariesIn().
std::optional<QString> CuratedSet::url(const QString& folder) const {
    const QString path = QDir(folder).filePath(resource + QStringLiteral(".json"));
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

const QHash<QString, QString>& CuratedSet::summaries() {
    // Static initialisation runs once, and concurrent first readers wait for it.
    static const QHash<QString, QString> built = summariesIn(resourceFolder);
    return built;
}

// A row whose file is missing, unopenable or unreadable as a deck gets no entry, and the others
// are still read. Callers must therefore expect an id to be absent.
QHash<QString, QString> CuratedSet::summariesIn(const QString& folder) {
    QHash<QString, QString> result;
    for (const CuratedSet& row : catalogue()) {
        const std::optional<QString> path = row.url(folder);
        if (!path)
            continue;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            result.insert(row.id, summaryOf(DeckFile::read(file.readAll())));
        } catch (const std::exception&) {
            // Not a deck file: the row is simply not available.
        }
    }
    return result;
}

QString CuratedSet::summaryOf(const DeckFile& file) {
    qsizetype units = 0;
    if (file.units) {
        units = file.units->size();
    } else {
        // Without a unit list, the distinct unit numbers on the cards are counted: cards in units
        // 1, 1 and 2 make two units. A list that is present but empty counts as zero.
        QSet<qint64> named;
        for (const DeckFile::Card& card : file.cards)
            named.insert(card.unit);
        units = named.size();
    }
    const QString answers = file.answerMode == AnswerMode::multipleChoice
                                ? QStringLiteral("typed or multiple choice")
                                : QStringLiteral("typed answers");
    return CountText::counted(file.cards.size(), u"card") + QStringLiteral(" · ") +
           CountText::counted(units, u"unit") + QStringLiteral(" · ") + answers;
}
