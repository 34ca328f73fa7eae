#pragma once

#include "core/Calendar.h"
#include "schedule/DateRange.h"
#include "schedule/ScheduleDraft.h"
#include "values/ScheduleFile.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <stdexcept>

class ModelContext;

// Turns a checked schedule file into an import awaiting review: the stored
// schedule with the file merged into a copy of it, what the file adds and
// updates, and which of its sessions overlap others. It only reads the store;
// the import screen saves what the user accepts.
class ScheduleImporter {
public:
    struct Outcome {
        qint64 templatesAdded = 0;
        qint64 templatesUpdated = 0;
        qint64 sessionsAdded = 0;
        qint64 sessionsUpdated = 0;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // What the file says that the format check leaves to the importer.
    class ImportError : public std::runtime_error {
    public:
        enum class Kind { unsupportedVersion, unknownTemplate, emptyTemplate, badBlock };

        static ImportError unsupportedVersion(qint64 version);
        static ImportError unknownTemplate(const QString& sessionID, const QString& templateID);
        static ImportError emptyTemplate(const QString& templateID);
        // `index` counts from 0; the message counts from 1.
        static ImportError badBlock(const QString& templateID, qint64 index);

        Kind kind() const { return kind_; }
        QString errorDescription() const { return QString::fromStdString(what()); }

    private:
        ImportError(Kind kind, const QString& message);
        Kind kind_;
    };

    // An import awaiting review; its holder may replace any field (the screen
    // puts back the draft the resolver or the session editor changed).
    struct Pending {
        ScheduleDraft draft;       // the stored schedule with the whole file merged in
        QSet<QString> importedIDs; // the file's session ids as written
        Outcome outcome;           // what the file itself adds and updates
        DateRange range; // where overlaps are looked for; not recomputed
        QSet<QString> storedSessionIDs; // the sessions the store held when prepared

        // The overlapping pairs of the current draft within `range` in which
        // a session of the file takes part, (earlier, later), in draft order.
        QList<ScheduleDraft::Collision> collisions() const;
        // The file's sessions the draft still holds, each once: added when the
        // store did not hold it, else updated. A session the resolver or the
        // editor deleted is in neither; the template counts are the file's.
        Outcome keptOutcome() const;
    };

    ScheduleImporter(ModelContext& context, Calendar calendar)
        : context_(context), calendar_(std::move(calendar)) {}

    // Throws ImportError, or the stored schedule's fetch error unchanged.
    // Writes nothing either way.
    Pending prepare(const ScheduleFile& file, const QDateTime& now) const;

private:
    ModelContext& context_;
    Calendar calendar_;
};
