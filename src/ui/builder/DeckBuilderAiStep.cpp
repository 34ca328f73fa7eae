// Step 3: the check of a pasted deck file and what a passing check does.

#include "ui/builder/DeckBuilderPage.h"

#include "services/AppServices.h"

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
        check.summary = QString::number(result->cardCount) + QStringLiteral(" cards · ") +
                        QString::number(result->unitCount) + QStringLiteral(" units");
    check.passed = result->passed();
    return check;
}

void DeckBuilderPage::deckLoopPassed() {
    if (!services_)
        return;
    model_.saveDraft(services_->context(), now());
    model_.setStep(DeckBuilderModel::Step::review);
    model_.saveDraft(services_->context(), now());
}
