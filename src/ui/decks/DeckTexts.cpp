/*
 * Builds the short display strings for a deck, its units and miss ratios, as free functions that
 * hold no state between calls. The deck-level functions look up the current unit by its index in
 * the sorted unit list and choose a wording that still works when no unit has that index. The
 * others work from plain values, so a caller can use them without a record at hand.
 */
#include "ui/decks/DeckTexts.h"

#include "core/CountText.h"
#include "model/Deck.h"
#include "model/Unit.h"

#include <QHash>

#include <cmath>

namespace DeckTexts {
namespace {

// Matches on the unit's own index, not its place in the list, since indices may have gaps. Returns
// null when no unit has it.
Unit* unitWithIndex(const QList<Unit*>& sorted, qint64 index) {
    for (Unit* unit : sorted) {
        if (unit->index() == index)
            return unit;
    }
    return nullptr;
}

const QString dot = QStringLiteral(" \u00B7 ");

} // namespace

QString positionText(const Deck& deck) {
    const QList<Unit*> units = deck.sortedUnits();
    if (Unit* current = unitWithIndex(units, deck.currentUnitIndex())) {
        // The total comes from the last unit's index, so units 1, 2 and 5 read "of 5".
        if (units.size() < 2)
            return current->label();
        return current->label() + QStringLiteral(" of ") + QString::number(units.back()->index());
    }
    return deck.unitLabel() + QLatin1Char(' ') + QString::number(deck.currentUnitIndex());
}

QString modeText(AnswerMode mode) {
    return mode == AnswerMode::multipleChoice ? QStringLiteral("multiple choice")
                                              : QStringLiteral("typed");
}

QString summary(const Deck& deck, qint64 cardCount, const Calendar& calendar,
                const LocalFormat& format) {
    QString text = CountText::counted(cardCount, u"card") + dot +
                   CountText::counted(deck.units().size(), deck.unitLabel().toLower());
    // A single group says nothing about how the deck is divided, so the count appears from two
    // groups on.
    const qsizetype groups = deck.groups().size();
    if (groups >= 2)
        text += QStringLiteral(" in ") + CountText::counted(groups, u"group");
    return text + dot + QStringLiteral("imported ") +
           format.date(deck.importedAt(), calendar, LocalFormat::monthDay);
}

QString unitTitle(const Deck& deck, qint64 unitIndex) {
    if (Unit* unit = unitWithIndex(deck.sortedUnits(), unitIndex))
        return unit->label();
    return deck.unitLabel() + QLatin1Char(' ') + QString::number(unitIndex);
}

// The lookup ignores case, so "Week" and "WEEK" both give "Wk". An unknown label comes back empty
// and is shortened instead: "Module" (6 characters) gives "Mo", while "Set" (3) stays whole.
QString shortUnitLabel(const QString& unitLabel, qint64 unitIndex) {
    static const QHash<QString, QString> known{
        {QStringLiteral("week"), QStringLiteral("Wk")},    {QStringLiteral("chapter"), QStringLiteral("Ch")},
        {QStringLiteral("question"), QStringLiteral("Q")}, {QStringLiteral("lesson"), QStringLiteral("L")},
        {QStringLiteral("unit"), QStringLiteral("U")},     {QStringLiteral("day"), QStringLiteral("D")},
        {QStringLiteral("section"), QStringLiteral("\u00A7")}};
    QString label = known.value(unitLabel.toLower());
    if (label.isEmpty())
        label = unitLabel.size() > 3 ? unitLabel.left(2) : unitLabel;
    return label + QLatin1Char(' ') + QString::number(unitIndex);
}

QString unitSummary(const Deck& deck) {
    const QList<Unit*> units = deck.sortedUnits();
    Unit* current = unitWithIndex(units, deck.currentUnitIndex());
    if (!current)
        return {};
    qint64 done = 0;
    qint64 notYet = 0;
    // Units that are neither done nor in the future are not counted, so the two numbers need not
    // add up to the deck's size. A zero count is left out of the text.
    for (const Unit* unit : units) {
        if (unit->statusRaw() == QLatin1String("done"))
            ++done;
        else if (unit->status() == UnitStatus::future)
            ++notYet;
    }
    QStringList parts{current->label() + QStringLiteral(" in progress")};
    if (done > 0)
        parts << QString::number(done) + QStringLiteral(" done");
    if (notYet > 0)
        parts << QString::number(notYet) + QStringLiteral(" not yet");
    return parts.join(dot);
}

QString tileText(const QString& unitLabel, const QString& groupLabel, int groupPosition) {
    QString base;
    // Collects the first run of number characters and stops at the next other character: "Week
    // 12b" gives "12" and "Week 3-4" gives "3".
    for (const QChar c : unitLabel) {
        if (c.isNumber())
            base += c;
        else if (!base.isEmpty())
            break;
    }
    // No number in the label: "Introduction" becomes "Int", and a label under four characters is
    // used whole.
    if (base.isEmpty())
        base = unitLabel.size() < 4 ? unitLabel : unitLabel.left(3);
    // The first group has position 0 and gets no initial. "Week 4" in a group "Part two" at
    // position 1 gives "P4".
    if (groupPosition > 0 && !groupLabel.isEmpty())
        return groupLabel.left(1).toUpper() + base;
    return base;
}

// A ratio of 0.125 is 12.5 before rounding and shows as "13%".
QString missPercent(double ratio) {
    return QString::number(qint64(std::round(ratio * 100))) + QLatin1Char('%');
}

QString missColour(double ratio) {
    if (ratio >= 0.5)
        return QStringLiteral("#DC2626");
    if (ratio >= 0.25)
        return QStringLiteral("#EA580C");
    if (ratio >= 0.1)
        return QStringLiteral("#EAB308");
    return QStringLiteral("#16A34A");
}

} // namespace DeckTexts
