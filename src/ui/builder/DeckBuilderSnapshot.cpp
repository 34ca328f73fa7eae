// The still scenes the deck builder page can be rendered as, with their
// sample content.

#include "ui/builder/DeckBuilderPage.h"

namespace {

// A deck file of 112 cards in four units, two of them faulty: card 14 has
// no answer and card 31 names a unit that does not exist.
QString faultySampleFile() {
    QStringList cards;
    for (int n = 1; n <= 112; ++n) {
        if (n == 14)
            cards.append(QStringLiteral(R"({"id":"14","unit":2,"prompt":"p14","acceptedAnswers":[]})"));
        else if (n == 31)
            cards.append(QStringLiteral(R"({"id":"31","unit":5,"prompt":"p31","answer":"x"})"));
        else
            cards.append(QStringLiteral(R"({"id":"%1","unit":%2,"prompt":"p%1","answer":"a%1"})")
                             .arg(n)
                             .arg((n - 1) / 28 + 1));
    }
    return QStringLiteral(R"({ "answerMode": "text", "units": [{"index":1},{"index":2},)"
                          R"({"index":3},{"index":4}], "cards": [)") +
           cards.join(QLatin1Char(',')) + QStringLiteral("] }");
}

// Seven Hebrew words of the first three weeks.
QList<DeckFile::Card> reviewSampleCards() {
    struct Sample {
        const char16_t* prompt;
        QStringList answers;
        qint64 unit;
    };
    const QList<Sample> samples = {
        {u"דָּבָר", {QStringLiteral("word"), QStringLiteral("thing"), QStringLiteral("matter")}, 1},
        {u"אֱלֹהִים", {QStringLiteral("God"), QStringLiteral("gods")}, 1},
        {u"אֶרֶץ", {QStringLiteral("land"), QStringLiteral("earth")}, 1},
        {u"מֶלֶךְ", {QStringLiteral("king")}, 2},
        {u"יוֹם", {QStringLiteral("day")}, 2},
        {u"עַם", {QStringLiteral("people")}, 2},
        {u"בַּיִת", {QStringLiteral("house")}, 3},
    };
    QList<DeckFile::Card> cards;
    for (qsizetype k = 0; k < samples.size(); ++k) {
        DeckFile::Card card;
        card.id = QString::number(k + 1);
        card.unit = samples[k].unit;
        card.prompt = QString::fromUtf16(samples[k].prompt);
        card.answer = samples[k].answers.front();
        card.acceptedAnswers = samples[k].answers.mid(1);
        cards.append(card);
    }
    return cards;
}

} // namespace

void DeckBuilderPage::applySnapshotScene(const QString& scene) {
    using Step = DeckBuilderModel::Step;
    model_.setTitle(QStringLiteral("Greek Vocabulary"));
    model_.setUnitLabel(QStringLiteral("Week"));
    if (scene == u"builder-title") {
        model_.setStep(Step::titleType);
    } else if (scene == u"builder-ai") {
        model_.setStep(Step::aiLoop);
        model_.setAttempts(1);
        model_.setPasted(faultySampleFile());
        // The loop counts its checks itself: one check that finds nothing
        // stands for the earlier attempt, then the sample is checked.
        if (loop_.attempts() < 1) {
            ImportLoopConfig earlier = deckLoopConfig();
            earlier.validate = [](const QString&) { return ImportLoopConfig::Result{}; };
            loop_.check(earlier);
        }
        loop_.loadText(model_.pasted());
        loop_.check(deckLoopConfig());
    } else if (scene == u"builder-review") {
        model_.setStep(Step::review);
        QList<DeckFile::Unit> units;
        for (qint64 index = 1; index <= 4; ++index)
            units.append({index, QStringLiteral("Week %1").arg(index)});
        model_.setUnits(units);
        model_.setCards(reviewSampleCards());
        model_.setEditingRow(1);
    } else {
        model_.setStep(Step::choose);
        model_.setTitle(QString());
    }
}
