/*
 * Drives the import of a reminders file in two steps: step 1 is the check loop, step 2 the review
 * of what passed. The page supplies the loop's prompts and validator, and checkPassed() moves a
 * valid file into the review together with the stored reminders. commit() applies the reviewed
 * file in one unit of work, then reports the result and navigates away. Services may be absent;
 * time and calendar then come from the system, and the steps that need the store do nothing.
 */
#include "ui/imports/RemindersImportPage.h"

#include "core/CountText.h"
#include "ui/imports/ImportErrorText.h"

#include "db/ModelContext.h"
#include "formats/PromptTemplates.h"
#include "formats/RemindersValidator.h"
#include "import/RemindersImporter.h"
#include "model/Reminder.h"
#include "platform/Clock.h"
#include "reminders/ReminderNotifier.h"
#include "services/AppServices.h"

#include <QSet>
#include <QVariantMap>

namespace {

const QList<ImportLoopConfig::HelpEntry>& loopHelp() {
    static const QList<ImportLoopConfig::HelpEntry> entries{
        {QStringLiteral("What this makes"),
         QStringLiteral("Categories and their dated items. Existing reminders are kept; "
                        "duplicates (same category, title and date) are skipped.")},
        {QStringLiteral("Colours"),
         QStringLiteral("If the file gives none, each new category gets the next colour in the "
                        "palette; change it after.")},
        {QStringLiteral("Dates"),
         QStringLiteral("All read in your time zone. Items with a past due date are still "
                        "imported but marked done.")},
        {QStringLiteral("Nothing is saved yet"),
         QStringLiteral("Until the file passes, your reminders do not change.")},
    };
    return entries;
}

} // namespace

RemindersImportPage::RemindersImportPage(QObject* parent)
    : QObject(parent),
      handed_(ImportKind::reminders, [this] { return holdsWork(); },
              [this](const QString& text) { takeHandedText(text); }, this),
      review_([this] { return now(); }, [this] { return calendar(); }) {
    refreshConfig();
}

RemindersImportPage::RemindersImportPage(AppServices& services, QObject* parent)
    : RemindersImportPage(parent) {
    services_ = &services;
    // The delegated constructor built the configuration without services; building it again makes
    // the prompt use their clock and calendar.
    refreshConfig();
}

RemindersImportPage::~RemindersImportPage() = default;

QObject* RemindersImportPage::servicesObject() const {
    return services_.data();
}

void RemindersImportPage::setServicesObject(QObject* object) {
    // An object of another type casts to null, which detaches the current services.
    auto* services = qobject_cast<AppServices*>(object);
    if (services == services_)
        return;
    services_ = services;
    refreshConfig();
    emit servicesChanged();
}

QDateTime RemindersImportPage::now() const {
    return services_ ? services_->desktop().clock.now() : QDateTime::currentDateTimeUtc();
}

Calendar RemindersImportPage::calendar() const {
    return services_ ? services_->desktop().calendar() : Calendar::system();
}

// The prompt is built from the time and calendar at this moment, so it has to be rebuilt whenever
// the services change.
void RemindersImportPage::refreshConfig() {
    ImportLoopConfig config;
    config.prompt = PromptTemplates::buildPrompt(ImportKind::reminders, std::nullopt, false, now(),
                                                 calendar());
    config.promptNote = QStringLiteral("Paste your material where it says. Your notes, a plan, a "
                                       "list, an export, a screenshot transcription, anything.");
    config.dropName = QStringLiteral("reminders.json");
    config.help = loopHelp();
    config.validate = &RemindersImportPage::validate;
    config.fixup = [](const QList<ImportProblem>& problems) {
        return PromptTemplates::fixupPrompt(ImportKind::reminders, problems, false);
    };
    loop_.setConfig(std::move(config));
}

void RemindersImportPage::setStep(int step) {
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}

// Passes on only what the loop shows. The parsed file is dropped here, which is why checkPassed()
// validates the text once more.
ImportLoopConfig::Result RemindersImportPage::validate(const QString& text) {
    const ImportValidation<RemindersFile> checked = RemindersValidator::validate(text);
    return {checked.problems, checked.summary, checked.passed()};
}

void RemindersImportPage::consumePending() {
    handed_.setServices(services_);
}

// Text that was brought in and not touched since does not count as work; an edit by hand or an
// open review does.
bool RemindersImportPage::holdsWork() const {
    return step_ != 1 || loop_.edited();
}

void RemindersImportPage::takeHandedText(const QString& text) {
    // Resets the loop before the step changes, so step 1 never appears with the earlier text and
    // its results.
    loop_.startOver(text);
    setStep(1);
    emit handedTextArrived();
}

void RemindersImportPage::checkPassed() {
    // Without a valid file or services the page stays on its current step.
    const std::optional<RemindersFile> file = RemindersValidator::validate(loop_.pasted()).file;
    if (!file || !services_)
        return;
    QList<Reminder*> existing;
    try {
        existing = services_->context().fetch<Reminder>();
    } catch (const std::exception&) {
        // Reviewed as if nothing were stored.
    }
    // Filled before the step changes, so the review opens with its rows in place.
    review_.load(file->categories, file->reminders, existing, now());
    setStep(2);
}

void RemindersImportPage::back() {
    setStep(1);
}

// Leaves without calling the importer, so the reviewed rows are not applied.
void RemindersImportPage::cancel() {
    if (!services_)
        return;
    services_->setPendingImport(std::nullopt);
    services_->setRequestedSection(MainSection::reminders);
    services_->advanceNavigation();
}

QString RemindersImportPage::resultLine(qint64 categoriesAdded, qint64 categoriesUpdated,
                                        qint64 remindersAdded, qint64 remindersUpdated,
                                        qsizetype duplicates) {
    // Each arg() binds to the literal beside it before the parts are joined. With no duplicates
    // the line ends in "updated."; otherwise it goes on with their count and ends in "skipped."
    QString line = QStringLiteral("Reminders: ") +
                   CountText::counted(categoriesAdded, u"category", u"categories") +
                   QStringLiteral(" added, %1 updated; ").arg(categoriesUpdated) +
                   CountText::counted(remindersAdded, u"reminder") +
                   QStringLiteral(" added, %1 updated").arg(remindersUpdated);
    if (duplicates == 0)
        return line + u'.';
    return line + QStringLiteral("; ") + CountText::counted(duplicates, u"duplicate") +
           QStringLiteral(" skipped.");
}

// On failure the error is recorded and the method returns early, so the page stays on the review
// with its rows intact. Rescheduling, the result message and the navigation happen only after a
// successful commit.
void RemindersImportPage::commit() {
    if (!services_)
        return;
    AppServices& services = *services_;
    ModelContext& context = services.context();
    services.clearLastError();
    const RemindersFile file = review_.exportFile();
    RemindersImporter::Outcome outcome;
    try {
        // The file and the done marks of its past items land together.
        UnitOfWork unit(context);
        // Must run before the fetch below, which looks for the reminders just imported by their
        // ids.
        outcome = RemindersImporter(context).apply(file);
        QSet<QString> past;
        for (const RemindersImportModel::Row& row : review_.rows())
            if (row.past && !row.duplicate)
                past.insert(row.id);
        // Taken once, so the past items of one import share the same done time.
        const QDateTime at = now();
        for (Reminder* reminder : context.fetch<Reminder>())
            if (past.contains(reminder->id()) && reminder->acknowledged().isEmpty())
                reminder->setAcknowledged({at});
        unit.commit();
    } catch (const std::exception& error) {
        services.setLastError(ImportErrorText::describe(error));
        return;
    }
    services.reminders().reschedule();
    services.setLastMessage(resultLine(outcome.categoriesAdded, outcome.categoriesUpdated,
                                       outcome.remindersAdded, outcome.remindersUpdated,
                                       review_.duplicateCount()));
    services.setRequestedSection(MainSection::reminders);
    services.advanceNavigation();
}

// Help for the review step; the check step has its own entries in loopHelp(). The entries are
// built on the first call and reused, while the returned list is made anew.
QVariantList RemindersImportPage::help() {
    static const QList<ImportLoopConfig::HelpEntry> entries{
        {QStringLiteral("Fix anything here"),
         QStringLiteral("Click a row to edit title, due date, kind, or category.")},
        {QStringLiteral("New categories"),
         QStringLiteral("Appear in Reminders with their colour once added.")},
        {QStringLiteral("Lock screen"),
         QStringLiteral("Anything due within your acknowledgement window shows on the next lock "
                        "as usual.")},
        {QStringLiteral("Past items"),
         QStringLiteral("Imported as already done so history stays complete.")},
    };
    QVariantList list;
    for (const ImportLoopConfig::HelpEntry& entry : entries)
        list.append(QVariantMap{{QStringLiteral("title"), entry.title},
                                {QStringLiteral("text"), entry.text}});
    return list;
}
