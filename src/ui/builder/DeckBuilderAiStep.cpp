// Step 3: the check of a pasted deck file and what a passing check does.

#include "ui/builder/DeckBuilderPage.h"

#include "core/CountText.h"
#include "services/AppServices.h"

ImportLoopConfig DeckBuilderPage::deckLoopConfig() {
    ImportLoopConfig config;
    config.prompt = model_.buildPrompt();
    config.promptNote =
        QStringLiteral("Paste your material where it says. Any format works: a list, "
                       "a table, a PDF export, a photo transcription.");
    config.dropName = DeckValidator::slug(model_.title(), now()) + QStringLiteral(".json");
    config.help = {
        {QStringLiteral("Why a prompt instead of doing it in-app?"),
         QStringLiteral("Your notes can be anything. An AI reads them better than a form. Tessilor "
                        "only has to check the result.")},
        {QStringLiteral("What gets checked"),
         QStringLiteral(
             "Valid JSON, required fields, every card has an answer, units exist, answer "
             "mode matches, no duplicate prompts.")},
        {QStringLiteral("Fix-up prompt"),
         QStringLiteral("Lists each problem with the card number so the AI can correct only those "
                        "lines and return the whole file again.")},
        {QStringLiteral("Nothing is saved yet"),
         QStringLiteral("Until the file passes, nothing touches your decks.")},
    };
    config.validate = [this](const QString& text) {
        const DeckCheck check = checkDeckText(text);
        return ImportLoopConfig::Result{check.problems, check.summary, check.passed};
    };
    // The prompt lists every problem of the builder's own last check.
    config.fixup = [this](const QList<ImportProblem>&) { return model_.fixupPrompt(); };
    return config;
}

DeckBuilderPage::DeckCheck DeckBuilderPage::checkDeckText(const QString& text) {
    model_.setPasted(text);
    model_.validate();
    DeckCheck check;
    const auto& result = model_.validation();
    if (!result)
        return check;
    for (const DeckValidator::Problem& problem : result->problems)
        check.problems.append(ImportProblem{problem.location, problem.message});
    if (result->cardCount >= 1)
        check.summary = CountText::counted(result->cardCount, u"card") + QStringLiteral(" · ") +
                        CountText::counted(result->unitCount, u"unit");
    check.passed = result->passed();
    return check;
}

void DeckBuilderPage::deckLoopPassed() {
    if (!services_)
        return;
    // Both saves keep the same cards, written out once, and the same time, so
    // the second one changes nothing but the step.
    const std::optional<QByteArray> cards = model_.draftFileData();
    const QDateTime at = now();
    writeDraft(at, cards);
    model_.setStep(DeckBuilderModel::Step::review);
    writeDraft(at, cards);
}
