/*
 * Carries a schedule file from pasted text to the stored calendar. A passing text is validated
 * again and prepared into a pending draft; the resolver and the session editor start from that
 * draft and hand back a new one, which replaces it whole. The key pairs they report pile up beside
 * the draft and go to the store with it in one commit. The review texts are computed on demand
 * from the draft, so replacing it has to be followed by reviewChanged. Without services the
 * settings, clock and calendar have defaults, and nothing can be prepared or saved.
 */
#include "ui/scheduleimport/ScheduleImportModel.h"

#include "core/DecodingError.h"
#include "db/StoreError.h"
#include "formats/PromptTemplates.h"
#include "formats/ScheduleValidator.h"
#include "model/AppSettings.h"
#include "platform/Clock.h"
#include "schedule/ScheduleStore.h"
#include "services/AppServices.h"
#include "session/SessionEngine.h"
#include "session/SessionText.h"
#include "store/StoreContainer.h"
#include "ui/resolver/ResolverModel.h"

#include <algorithm>

namespace {

// The two known error types bring their own description; what() is the fallback for the rest and
// is read as UTF-8.
QString describe(const std::exception& error) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return store->description();
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->description();
    return QString::fromUtf8(error.what());
}

} // namespace

// handed_ gets two callbacks into this object: one tells whether an import is under way, the other
// takes the new text. step_ and the members after it are initialised later than handed_, so the
// callbacks may run only once construction is over.
ScheduleImportModel::ScheduleImportModel(QObject* parent)
    : QObject(parent),
      handed_(ImportKind::schedule, [this] { return holdsWork(); },
              [this](const QString& text) { takeHandedText(text); }, this) {
    loop_.setConfig(loopConfig());
}

ScheduleImportModel::ScheduleImportModel(AppServices& services, QObject* parent)
    : ScheduleImportModel(parent) {
    services_ = &services;
    // The delegated constructor built its config without services. The prompt depends on their
    // settings, clock and calendar, so it is built again.
    loop_.setConfig(loopConfig());
}

ScheduleImportModel::~ScheduleImportModel() = default;

QObject* ScheduleImportModel::servicesObject() const {
    return services_.data();
}

QObject* ScheduleImportModel::resolverObject() const {
    return resolver_.data();
}

void ScheduleImportModel::setServicesObject(QObject* services) {
    setServices(qobject_cast<AppServices*>(services));
}

void ScheduleImportModel::setServices(AppServices* services) {
    if (services == services_)
        return;
    services_ = services;
    loop_.setConfig(loopConfig());
    emit servicesChanged();
    // The draft is untouched, but the review texts also read the calendar and the active period
    // from the services.
    emit reviewChanged();
}

// services_ is a QPointer, so the system calendar is also used once the services object has been
// destroyed.
Calendar ScheduleImportModel::calendar() const {
    return services_ ? services_->desktop().calendar() : Calendar::system();
}

QDateTime ScheduleImportModel::now() const {
    return services_ ? services_->desktop().clock.now() : QDateTime::currentDateTimeUtc();
}

bool ScheduleImportModel::sabbathMode() const {
    if (!services_)
        return false;
    // A failed settings read counts as off and does not throw into the caller.
    try {
        return TessilorStore::settings(services_->context())->sabbathMode();
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<ScheduleReview::ActivePeriod> ScheduleImportModel::activePeriod() const {
    if (!services_)
        return std::nullopt;
    try {
        const AppSettings* settings = TessilorStore::settings(services_->context());
        const auto start = settings->activePeriodStart();
        const auto end = settings->activePeriodEnd();
        // One end alone is no period.
        if (!start || !end)
            return std::nullopt;
        return ScheduleReview::ActivePeriod{*start, *end};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Settings, calendar and clock are read on each call, so a text that passed once can fail later,
// for instance after Sabbath mode was switched on.
ImportValidation<ScheduleFile> ScheduleImportModel::validate(const QString& text) const {
    return ScheduleValidator::validate(text, sabbathMode(), calendar(), now());
}

std::optional<QString> ScheduleImportModel::buildPrompt() const {
    // usablePeriod() drops a period with invalid or reversed ends, so the prompt is then built as
    // if none were set.
    return PromptTemplates::buildPrompt(ImportKind::schedule,
                                        ScheduleReview::usablePeriod(activePeriod()),
                                        sabbathMode(), now(), calendar());
}

QString ScheduleImportModel::fixupPrompt(const QList<ImportProblem>& problems) const {
    return PromptTemplates::fixupPrompt(ImportKind::schedule, problems, sabbathMode());
}

// The prompt is fixed at the moment this runs, while the two lambdas read the settings when they
// are called. A change of settings therefore reaches the prompt only through a new setConfig().
ImportLoopConfig ScheduleImportModel::loopConfig() const {
    ImportLoopConfig config;
    config.prompt = buildPrompt();
    config.promptNote = QStringLiteral("Paste your material where it says. Your notes, a plan, a "
                                       "list, an export, a screenshot transcription, anything.");
    config.dropName = QStringLiteral("schedule.json");
    config.help = {
        {QStringLiteral("What this makes"),
         QStringLiteral("Session templates (the block pattern) and when they run. Existing "
                        "sessions are kept; new ones are added.")},
        {QStringLiteral("Conflicts come next"),
         QStringLiteral("If any new session overlaps an existing one you will resolve them side "
                        "by side before anything saves.")},
        {QStringLiteral("Sunday"),
         QStringLiteral("With Sabbath mode on, Sunday sessions are rejected here rather than in "
                        "the resolver.")},
        {QStringLiteral("Nothing is saved yet"),
         QStringLiteral("Until the file passes and every conflict is resolved, your calendar "
                        "does not change.")}};
    // The page outlives no check: these run on the page's own model.
    config.validate = [this](const QString& text) {
        // The loop gets the problems, the summary and the verdict, but not the parsed file, so
        // checkPassed() has to validate the text once more to obtain it.
        const ImportValidation<ScheduleFile> checked = validate(text);
        return ImportLoopConfig::Result{checked.problems, checked.summary, checked.passed()};
    };
    config.fixup = [this](const QList<ImportProblem>& problems) { return fixupPrompt(problems); };
    return config;
}

void ScheduleImportModel::consumePending() {
    handed_.setServices(services_);
}

// Steps 2 and 3 are reached only with a pending draft, so they count as work even when the loop's
// text was not edited. After back() the edited flag alone decides.
bool ScheduleImportModel::holdsWork() const {
    return step_ != 1 || loop_.edited();
}

// Resolver and editor go first, since both belong to the earlier import. pending_ itself stays
// until the new text passes checkPassed(), which replaces it.
void ScheduleImportModel::takeHandedText(const QString& text) {
    // As "Back" does, with the new text in the loop.
    closeResolver();
    setEditor(nullptr);
    // The settings may have changed since the page was made.
    loop_.setConfig(loopConfig());
    loop_.startOver(text);
    setStep(1);
    emit handedTextArrived();
}

void ScheduleImportModel::setStep(int step) {
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}

// Every early return leaves the earlier draft, its resolver and the step as they were; only a file
// that validates and is prepared without an exception replaces them.
void ScheduleImportModel::checkPassed() {
    if (!services_)
        return;
    services_->clearLastError();
    const ImportValidation<ScheduleFile> checked = validate(loop_.pasted());
    // The text passed in the loop, but settings or clock may have changed since, so a file is not
    // certain here.
    if (!checked.file)
        return;
    try {
        ScheduleImporter importer(services_->context(), calendar());
        pending_ = importer.prepare(*checked.file, now());
    } catch (const std::exception& error) {
        services_->setLastError(describe(error));
        return;
    }
    // Key pairs gathered for the replaced import must not reach the commit of this one.
    movedIDs_.clear();
    closeResolver();
    setEditor(nullptr); // it was editing the import this one replaces
    emit reviewChanged();
    // Without overlaps step 2 is skipped and the page goes from 1 straight to 3.
    if (pending_->collisions().isEmpty()) {
        setStep(3);
        return;
    }
    // The resolver is made before the step changes, so whoever reacts to stepChanged already finds
    // it.
    openResolver();
    setStep(2);
}

// Needs a pending draft, which is dereferenced unchecked; both callers make sure of it.
void ScheduleImportModel::openResolver() {
    closeResolver();
    resolver_ = new ResolverModel(pending_->draft, pending_->importedIDs, true, now(), calendar(),
                                  this);
    connect(resolver_, &ResolverModel::commitRequested, this,
            &ScheduleImportModel::resolverCommitted);
    // Cancelling in the resolver leaves the whole import, not just this step.
    connect(resolver_, &ResolverModel::cancelRequested, this, &ScheduleImportModel::leave);
    emit resolverChanged();
}

void ScheduleImportModel::closeResolver() {
    if (!resolver_)
        return;
    ResolverModel* old = resolver_;
    // Cleared before the signal below, so that listeners read null and not the resolver about to
    // go.
    resolver_ = nullptr;
    // Deletion is deferred, so without this a late commit or cancel from the old resolver could
    // still reach this model.
    old->disconnect(this);
    old->deleteLater(); // its view may still be drawing it
    emit resolverChanged();
}

// Draft and key pairs are read before closeResolver(), which clears resolver_.
void ScheduleImportModel::resolverCommitted() {
    if (!resolver_)
        return;
    if (pending_)
        pending_->draft = resolver_->draft();
    // Appended, not assigned: an edit in the review can open the resolver again, and the pairs
    // from all rounds are needed at the commit.
    movedIDs_ += resolver_->movedIDs();
    closeResolver();
    emit reviewChanged();
    setStep(3);
}

// Owns the change of editor: the previous one is released here, after editorChanged has told the
// views to let go of it. Null closes the editor.
void ScheduleImportModel::setEditor(SessionEditorModel* editor) {
    if (editor_ == editor)
        return;
    SessionEditorModel* previous = editor_;
    editor_ = editor;
    emit editorChanged();
    if (previous)
        previous->deleteLater(); // the sheet may still be reading it this turn
}

void ScheduleImportModel::openEditor(const QString& sessionID) {
    // Only the file's own sessions have rows.
    if (!pending_ || !pending_->importedIDs.contains(sessionID))
        return;
    const auto session = pending_->draft.sessions.constFind(sessionID);
    if (session == pending_->draft.sessions.cend())
        return;
    // resolve() is given a bounded range, as a rule may have no end; 400 days is a little over a
    // year.
    constexpr qint64 window = 400LL * 86400;
    // The range begins one second early, so the session's own start lies strictly inside it.
    const QList<ResolvedOccurrence> occurrences = pending_->draft.resolve(
        DateRange{session->start.addSecs(-1), session->start.addSecs(window)});
    // Takes the first match in the order resolve() returns them, so that order decides which
    // occurrence the editor opens on.
    const auto first = std::find_if(occurrences.cbegin(), occurrences.cend(),
                                    [&](const ResolvedOccurrence& o) {
                                        return o.occurrence.sessionID == sessionID;
                                    });
    if (first == occurrences.cend())
        return;
    auto* editor = new SessionEditorModel(pending_->draft, *first, calendar(), this);
    // Edits made here apply to the whole imported session.
    editor->setScope(SessionEditorModel::Scope::every);
    if (services_) {
        editor->setApplications(services_->desktop().applications);
        try {
            const AppSettings* settings = TessilorStore::settings(services_->context());
            editor->setActivePeriodEnd(settings->activePeriodEnd());
            editor->setSabbathMode(settings->sabbathMode());
        } catch (const std::exception&) {
            // Read as no period and Sabbath mode off.
        }
    }
    setEditor(editor);
}

void ScheduleImportModel::openTemplate(const QString& templateID) {
    if (!pending_)
        return;
    // The list is sorted by start and then by id, so the first match is the template's earliest
    // session.
    for (const DraftSession& s : ScheduleReview::listedSessions(*pending_)) {
        if (s.templateID == templateID) {
            openEditor(s.id);
            return;
        }
    }
}

void ScheduleImportModel::saveEditor() {
    if (!editor_ || !editor_->canSave())
        return;
    // Saved in a statement of its own: as arguments of one call, save() and movedIDs() would run
    // in an unspecified order.
    const ScheduleDraft edited = editor_->save();
    editorSaved(edited, editor_->movedIDs());
}

void ScheduleImportModel::removeEditor() {
    if (editor_)
        editorSaved(editor_->remove(), {});
}

void ScheduleImportModel::closeEditor() {
    setEditor(nullptr);
}

void ScheduleImportModel::editorSaved(const ScheduleDraft& draft, const QList<KeyPair>& moved) {
    if (!pending_)
        return;
    pending_->draft = draft;
    movedIDs_ += moved;
    setEditor(nullptr);
    emit reviewChanged();
    // An edit can create an overlap, for instance by moving a session onto an existing one; the
    // page then goes back from 3 to 2. Otherwise the step stays.
    if (!pending_->collisions().isEmpty()) {
        openResolver();
        setStep(2);
    }
}

// Only the step changes. The pending draft stays until another text passes the check.
void ScheduleImportModel::back() {
    setStep(1);
}

void ScheduleImportModel::addToCalendar() {
    if (!services_ || !pending_)
        return;
    // The save is one unit: when it fails, none of it stays pending.
    ScheduleDraft draft = pending_->draft;
    // The commit works on copies, so after a failure pending_ and movedIDs_ are as before and the
    // save can be tried again.
    QList<KeyPair> moved = movedIDs_;
    try {
        ScheduleStore::commit(draft, services_->context(), moved);
    } catch (const std::exception& error) {
        services_->setLastError(describe(error));
        return;
    }
    services_->sessions().refresh();
    const QList<ResolvedOccurrence> occurrences = importedOccurrences();
    // The calendar is anchored at the import's first occurrence; with none in the window the
    // anchor is cleared.
    services_->setCalendarAnchor(occurrences.isEmpty()
                                     ? std::nullopt
                                     : std::optional(occurrences.first().occurrence.scheduledStart));
    // What this save adds: sessions deleted on the way are not counted.
    const ScheduleImporter::Outcome outcome = pending_->keptOutcome();
    services_->setLastMessage(QStringLiteral("Schedule: ") + QString::number(outcome.sessionsAdded) +
                              QStringLiteral(" sessions added, ") +
                              QString::number(outcome.sessionsUpdated) + QStringLiteral(" updated."));
    services_->setRequestedSection(MainSection::calendar);
    services_->advanceNavigation();
}

void ScheduleImportModel::leave() {
    if (!services_)
        return;
    // Clears the import held by the services too, so none is left waiting after the page is left.
    services_->setPendingImport(std::nullopt);
    services_->setRequestedSection(MainSection::calendar);
    services_->advanceNavigation();
}

QList<ResolvedOccurrence> ScheduleImportModel::importedOccurrences() const {
    return pending_ ? ScheduleReview::importedOccurrences(*pending_, activePeriod())
                    : QList<ResolvedOccurrence>{};
}

QString ScheduleImportModel::subtitle() const {
    return step_ < 3 ? QStringLiteral("Hand your notes, a plan, a list or an export to an AI and "
                                      "bring back a schedule file")
                     : QStringLiteral("Review what will be added");
}

// Counted from zero, the step values 1, 2 and 3 fall on "Check the file", "Resolve conflicts" and
// "Review"; "Copy prompt" has no step value of its own.
QStringList ScheduleImportModel::steps() {
    return {QStringLiteral("Copy prompt"), QStringLiteral("Check the file"),
            QStringLiteral("Resolve conflicts"), QStringLiteral("Review")};
}

QString ScheduleImportModel::countsText() const {
    if (!pending_)
        return {};
    const QList<DraftSession> sessions = ScheduleReview::listedSessions(*pending_);
    // Templates are counted from the same session list, so one that no imported session uses does
    // not count.
    return ScheduleReview::countsText(pending_->collisions().size(), sessions.size(),
                                      ScheduleReview::listedTemplates(*pending_, sessions).size());
}

QString ScheduleImportModel::rangeText() const {
    if (!pending_)
        return {};
    return ScheduleReview::rangeText(importedOccurrences(), activePeriod(), calendar());
}

QVariantList ScheduleImportModel::templateRows() const {
    if (!pending_)
        return {};
    QVariantList rows;
    const QList<DraftSession> sessions = ScheduleReview::listedSessions(*pending_);
    for (const DraftTemplate& t : ScheduleReview::listedTemplates(*pending_, sessions)) {
        // The id is what openTemplate() expects back when the row is chosen.
        rows.append(QVariantMap{{QStringLiteral("id"), t.id},
                                {QStringLiteral("title"), t.name},
                                {QStringLiteral("subtitle"), ScheduleReview::blocksText(t.blocks)},
                                {QStringLiteral("trailing"), SessionText::minutes(t.totalMinutes())}});
    }
    return rows;
}

QVariantList ScheduleImportModel::sessionRows() const {
    if (!pending_)
        return {};
    QVariantList rows;
    const Calendar cal = calendar();
    for (const DraftSession& s : ScheduleReview::listedSessions(*pending_)) {
        const auto found = pending_->draft.templates.constFind(s.templateID);
        // The title is the template's name; if the draft has no such template, the session's id
        // stands in.
        rows.append(QVariantMap{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("title"), found != pending_->draft.templates.cend() ? found->name : s.id},
            {QStringLiteral("subtitle"), ScheduleReview::whenText(s, cal)},
            {QStringLiteral("trailing"), ScheduleReview::ruleText(s, cal)}});
    }
    return rows;
}
