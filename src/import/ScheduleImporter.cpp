/*
 * Checks a schedule file against the store and prepares its import without saving. prepare tests
 * the version and the template blocks before it loads anything, then merges the file into the
 * stored schedule and requires each session's template to exist there. It counts the file's
 * entries against the unmerged schedule and hands everything over in a Pending. Pending's two
 * methods work from the draft as it stands when called, so edits made during review show in their
 * results.
 */
#include "import/ScheduleImporter.h"

#include "formats/ImportText.h"
#include "schedule/ScheduleStore.h"

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Labels are blank-trimmed: a label of only a line break still says something.
bool blockPasses(const ScheduleFile::Block& block) {
    return !ImportText::blankTrimmed(block.label).isEmpty() && block.minutes >= 1;
}

void checkTemplates(const ScheduleFile& file) {
    for (const ScheduleFile::Template& entry : file.templates) {
        // Tested apart from the blocks, since the loop below would pass an empty list.
        if (entry.blocks.isEmpty())
            throw ScheduleImporter::ImportError::emptyTemplate(entry.id);
        for (qsizetype i = 0; i < entry.blocks.size(); ++i) {
            if (!blockPasses(entry.blocks[i]))
                throw ScheduleImporter::ImportError::badBlock(entry.id, i);
        }
    }
}

} // namespace

// The message goes through UTF-8 in both directions, here and in errorDescription, so ids with
// non-ASCII letters come back intact.
ScheduleImporter::ImportError::ImportError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind) {}

ScheduleImporter::ImportError ScheduleImporter::ImportError::unsupportedVersion(qint64 version) {
    return {Kind::unsupportedVersion, QStringLiteral("Unsupported schedule.json version ") +
                                          QString::number(version) + QStringLiteral(".")};
}

ScheduleImporter::ImportError
ScheduleImporter::ImportError::unknownTemplate(const QString& sessionID,
                                               const QString& templateID) {
    return {Kind::unknownTemplate, QStringLiteral("Session ") + quoted(sessionID) +
                                       QStringLiteral(" refers to template ") + quoted(templateID) +
                                       QStringLiteral(", which is not in the file or the store.")};
}

ScheduleImporter::ImportError
ScheduleImporter::ImportError::emptyTemplate(const QString& templateID) {
    return {Kind::emptyTemplate,
            QStringLiteral("Template ") + quoted(templateID) + QStringLiteral(" has no blocks.")};
}

ScheduleImporter::ImportError ScheduleImporter::ImportError::badBlock(const QString& templateID,
                                                                      qint64 index) {
    return {Kind::badBlock, QStringLiteral("Template ") + quoted(templateID) +
                                QStringLiteral(" block ") + QString::number(index + 1) +
                                QStringLiteral(" needs a label and minutes above zero.")};
}

ScheduleImporter::Pending ScheduleImporter::prepare(const ScheduleFile& file,
                                                    const QDateTime& now) const {
    if (file.version != ScheduleFile::currentVersion)
        throw ImportError::unsupportedVersion(file.version);
    checkTemplates(file);

    const ScheduleDraft stored = ScheduleStore::load(context_, calendar_);
    // Merged into a copy, because the counts below need the schedule as it was: in the merged one,
    // every id of the file would count as an update.
    ScheduleDraft merged = stored;
    merged.merge(file);

    // Looked up in the merged draft, so a template may come from this file or from the store.
    for (const ScheduleFile::Session& session : file.sessions) {
        if (!merged.templates.contains(session.templateId))
            throw ImportError::unknownTemplate(session.id, session.templateId);
    }

    Outcome outcome;
    for (const ScheduleFile::Template& entry : file.templates)
        ++(stored.templates.contains(entry.id) ? outcome.templatesUpdated : outcome.templatesAdded);
    for (const ScheduleFile::Session& session : file.sessions)
        ++(stored.sessions.contains(session.id) ? outcome.sessionsUpdated : outcome.sessionsAdded);

    // Has to be worked out before the return statement, which moves merged away.
    const DateRange range = merged.window(now);
    const QList<QString> storedIDs = stored.sessions.keys();
    return Pending{std::move(merged), file.sessionIDs(), outcome, range,
                   QSet<QString>(storedIDs.cbegin(), storedIDs.cend())};
}

ScheduleImporter::Outcome ScheduleImporter::Pending::keptOutcome() const {
    // Template counts are copied; session counts restart from 0. If the file holds A, B and C, the
    // store held A and B, and B was deleted in review, the result is one updated (A) and one added
    // (C).
    Outcome kept{outcome.templatesAdded, outcome.templatesUpdated, 0, 0};
    for (const QString& id : importedIDs) {
        if (draft.sessions.contains(id))
            ++(storedSessionIDs.contains(id) ? kept.sessionsUpdated : kept.sessionsAdded);
    }
    return kept;
}

QList<ScheduleDraft::Collision> ScheduleImporter::Pending::collisions() const {
    QList<ScheduleDraft::Collision> kept;
    for (const ScheduleDraft::Collision& pair : draft.collisions(range)) {
        // One side from the file is enough; a pair of two sessions that are both outside the file
        // is dropped.
        if (importedIDs.contains(pair.first.occurrence.sessionID) ||
            importedIDs.contains(pair.second.occurrence.sessionID))
            kept.append(pair);
    }
    return kept;
}
