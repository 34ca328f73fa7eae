#pragma once

#include "formats/DeckFile.h"
#include "formats/RemindersFile.h"
#include "values/Enumerations.h"
#include "values/EventPayload.h"
#include "values/FSRSState.h"
#include "values/ScheduleFile.h"
#include "values/SettingsFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BackupHistory;

// backup.json: the whole study state in one document. The settings, each
// deck, the schedule and the reminders travel as their own file values; what
// those files have no place for (progress, history, run state) travels beside
// them. Every type reads itself strictly (DecodingError with the path of the
// fault) and writes optional fields only when set; unknown keys are ignored.
struct BackupFile {
    struct CardStats {
        qint64 seen = 0;
        qint64 correct = 0;
        qint64 missed = 0;
        qint64 streak = 0;
        std::optional<QDateTime> lastMissedAt;
        std::optional<QDateTime> lastCorrectAt;
        FSRSState fsrs = FSRSState::initial();

        friend bool operator==(const CardStats&, const CardStats&) = default;
        QJsonObject toJson() const;
        static CardStats fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct Deck {
        DeckFile file;
        double mixWeight = 1;
        bool enabled = true;
        AnswerMode answerMode = AnswerMode::typed;
        qint64 currentUnit = 0;
        QMap<qint64, UnitStatus> unitStatuses; // by unit index
        QMap<QString, CardStats> cardStats;    // by the card's id within the deck

        friend bool operator==(const Deck&, const Deck&) = default;
        QJsonObject toJson() const;
        static Deck fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct BlockAccounting {
        qint64 blockIndex = 0;
        QString activity;
        qint64 plannedMinutes = 0;
        qint64 actualMinutes = 0;
        BlockOutcome outcome = BlockOutcome::completed;

        friend bool operator==(const BlockAccounting&, const BlockAccounting&) = default;
        QJsonObject toJson() const;
        static BlockAccounting fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct SessionState {
        SessionStatus status = SessionStatus::pending;
        std::optional<QDateTime> startedAt;
        qint64 blockProgress = 0;
        QList<BlockAccounting> blocks;

        friend bool operator==(const SessionState&, const SessionState&) = default;
        QJsonObject toJson() const;
        static SessionState fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct ReviewLogEntry {
        QString cardId; // the card's store key
        QDateTime timestamp;
        ReviewResult result = ReviewResult::correct;
        qint64 responseMs = 0;
        ReviewContext context = ReviewContext::interrupt;

        friend bool operator==(const ReviewLogEntry&, const ReviewLogEntry&) = default;
        QJsonObject toJson() const;
        static ReviewLogEntry fromJson(const QJsonValue& value, const QString& path = {});
    };

    // An event as logged. A kind or payload that this version does not know
    // (written by a newer one, or damaged) is carried as it was stored rather
    // than replaced: `kind` is the stored text, and `payloadData` holds the
    // stored payload bytes whenever they are not a payload this version reads.
    struct EventEntry {
        QString id; // the UUID as text; the restore checks it
        QDateTime timestamp;
        QString kind;
        std::optional<QString> reason;
        EventPayload payload;
        std::optional<QByteArray> payloadData;

        friend bool operator==(const EventEntry&, const EventEntry&) = default;
        QJsonObject toJson() const;
        static EventEntry fromJson(const QJsonValue& value, const QString& path = {});

        // The entry for a stored event: the payload decoded when it can be,
        // else kept as bytes.
        static EventEntry fromStored(QString id, QDateTime timestamp, QString kind,
                                     std::optional<QString> reason, const QByteArray& payload);
        // The bytes to store for the payload.
        QByteArray storedPayload() const;
    };

    struct AppStateSnapshot {
        qint64 tier = 0; // as stored, not clamped
        std::optional<QDateTime> nextInterruptAt;
        std::optional<QDateTime> lastBackupAt;
        std::optional<QDateTime> lastHeartbeatAt;
        std::optional<QStringList> recentlyAskedKeys;

        friend bool operator==(const AppStateSnapshot&, const AppStateSnapshot&) = default;
        QJsonObject toJson() const;
        static AppStateSnapshot fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct BlockRecordEntry {
        qint64 blockIndex = 0;
        QString activity;
        std::optional<BlockKind> kind;
        qint64 plannedMinutes = 0;
        qint64 actualMinutes = 0;
        BlockOutcome outcome = BlockOutcome::completed;
        std::optional<QDateTime> recordedAt;

        friend bool operator==(const BlockRecordEntry&, const BlockRecordEntry&) = default;
        QJsonObject toJson() const;
        static BlockRecordEntry fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct OccurrenceEntry {
        QString id; // the occurrence key
        QString sessionId;
        QDateTime scheduledStart;
        std::optional<QDateTime> mustStartBy;
        SessionStatus status = SessionStatus::pending;
        std::optional<QDateTime> startedAt;
        qint64 blockIndex = 0;
        std::optional<QDateTime> blockStartedAt;
        std::optional<QDateTime> pausedAt;
        std::optional<QDateTime> pausedUntil;
        std::optional<QString> pauseReason;
        qint64 resets = 0;
        double pausedSeconds = 0;
        std::optional<QDateTime> finishedAt;
        std::optional<QDateTime> nagSkippedAt;
        std::optional<QByteArray> blocksSnapshot;
        QList<BlockRecordEntry> blocks;

        friend bool operator==(const OccurrenceEntry&, const OccurrenceEntry&) = default;
        QJsonObject toJson() const;
        static OccurrenceEntry fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct OverrideEntry {
        QString id; // the occurrence key
        QString sessionId;
        QDateTime originalStart;
        std::optional<QDateTime> newStart;
        std::optional<QString> name;
        std::optional<QByteArray> blocksData;
        bool deleted = false;

        friend bool operator==(const OverrideEntry&, const OverrideEntry&) = default;
        QJsonObject toJson() const;
        static OverrideEntry fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct DraftEntry {
        QString id;
        QString title;
        QString unitLabel;
        AnswerMode answerMode = AnswerMode::typed;
        qint64 step = 0;
        std::optional<QByteArray> fileData;
        QString pasted;
        qint64 attempts = 0;
        std::optional<QString> editingDeckId;
        QDateTime updatedAt;

        friend bool operator==(const DraftEntry&, const DraftEntry&) = default;
        QJsonObject toJson() const;
        static DraftEntry fromJson(const QJsonValue& value, const QString& path = {});
    };

    static constexpr qint64 currentVersion = 2;
    // The versions this reader takes.
    static constexpr qint64 oldestVersion = 1;

    qint64 version = currentVersion;
    QDateTime createdAt;
    SettingsFile settings;
    QList<Deck> decks;
    ScheduleFile schedule;
    RemindersFile reminders;
    QMap<QString, QList<QDateTime>> reminderAcknowledgements;
    QMap<QString, SessionState> sessionStates;
    QList<ReviewLogEntry> reviewLogs;
    QList<EventEntry> events;
    AppStateSnapshot state;
    // Absent in a version-1 file; an empty list is not the same as absent.
    std::optional<QList<OccurrenceEntry>> occurrences;
    std::optional<QList<OverrideEntry>> overrides;
    std::optional<QList<DraftEntry>> drafts;

    friend bool operator==(const BackupFile&, const BackupFile&) = default;

    QJsonObject toJson() const;
    // Any whole number is taken as the version here; read() checks it.
    static BackupFile fromJson(const QJsonValue& value, const QString& path = {});

    // A history row as the store holds it, for writing without an entry:
    // texts in UTF-8, dates in milliseconds since 1970. The views are valid
    // only while the row is being visited.
    struct StoredReview {
        QByteArrayView cardKey;
        qint64 timestampMs = 0;
        ReviewResult result = ReviewResult::correct;
        qint64 responseMs = 0;
        ReviewContext context = ReviewContext::interrupt;
    };
    struct StoredEvent {
        QByteArrayView id;
        qint64 timestampMs = 0;
        QByteArrayView kind;
        std::optional<QByteArrayView> reason;
        QByteArrayView payload;
    };
    // The two histories handed to writeTo row by row, in file order, in
    // place of the lists: each function calls its visitor once per row.
    struct HistoryRows {
        std::function<void(const std::function<void(const StoredReview&)>&)> reviewLogs;
        std::function<void(const std::function<void(const StoredEvent&)>&)> events;
    };

    // The document as the shared encoder writes it, byte for byte, written
    // piece by piece to `device`, so that a large history is never held
    // in memory. With `rows`, the histories come from them, not from the
    // lists. Throws std::runtime_error when a write fails, and EncodingError,
    // located in the document, for a number that is not finite (what was
    // written before it stays on the device: the caller discards it).
    void writeTo(QIODevice& device, const HistoryRows* rows = nullptr) const;
    QByteArray encoded() const;

    // Reads a backup document from `device` in one pass, never holding its
    // text whole: everything but the two histories into the value (whose
    // review and event lists stay empty), the histories into `history` as
    // compact rows. DecodingError for text that is not a backup (located by
    // its path, or by its line for JSON syntax; the first fault in the text
    // is reported), UnsupportedVersionError for a version other than 1 and
    // 2, checked after the whole document has decoded. `progress` hears the
    // share of the bytes read, from 0 to 1. The text is read `blockSize`
    // bytes at a time.
    static constexpr qint64 readBlockSize = 4 << 20;
    static BackupFile readFrom(QIODevice& device, BackupHistory& history,
                               const std::function<void(double)>& progress = {},
                               qint64 blockSize = readBlockSize);
    // The same into one value.
    static BackupFile decode(const QByteArray& bytes, qint64 blockSize = readBlockSize);
    // A file that cannot be opened throws std::runtime_error naming it.
    static BackupFile read(const QString& path);
    static BackupFile read(const QString& path, BackupHistory& history,
                           const std::function<void(double)>& progress = {});
};
