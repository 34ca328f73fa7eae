#include "model/MissRatioCache.h"

#include "db/ModelContext.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"
#include "db/StoreError.h"
#include "model/ReviewLog.h"
#include "values/MissRatio.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

// Lives as a child of its context, so it goes when the context goes.
class RatioTable final : public QObject {
public:
    using QObject::QObject;
    QHash<qint64, double> ratios;
    quint64 forgotten = 0; // how many times ratios were forgotten
};

constexpr char propertyName[] = "tessilor.missRatioCache";

// Card ids closer than this share one range query.
constexpr qint64 rangeGapLimit = 64;
// More separate ranges than this are read as one range from the first id to the last.
constexpr qsizetype rangeCountLimit = 16;

struct IdRange {
    qint64 from;
    qint64 to;
};

// Sorted ids as a few ranges: the cards of a deck are mostly stored together.
QList<IdRange> rangesOf(const QList<qint64>& ids) {
    QList<IdRange> ranges;
    for (qint64 id : ids) {
        if (!ranges.isEmpty() && id - ranges.back().to <= rangeGapLimit)
            ranges.back().to = id;
        else
            ranges.append({id, id});
    }
    if (ranges.size() > rangeCountLimit)
        ranges = {{ranges.front().from, ranges.back().to}};
    return ranges;
}

QList<qint64> sortedIds(const QSet<qint64>& ids) {
    QList<qint64> sorted = ids.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

struct LoggedAnswer {
    qint64 timestampMs;
    qint64 id;
    bool missed;
};

// Takes one card's whole history, in any order.
using Settle = std::function<void(qint64 card, QList<LoggedAnswer>& answers)>;

// Through the context, pending changes merged: a value object per column.
void readMerged(ModelContext& context, const IdRange& range, const QSet<qint64>& wanted,
                const Settle& settle) {
    const QList<QList<QVariant>> logs = context.fetchValues(
        ReviewLog::schema(),
        FetchRequest()
            .where(QStringLiteral("card"), FetchRequest::Op::greaterOrEqual, range.from)
            .where(QStringLiteral("card"), FetchRequest::Op::lessOrEqual, range.to),
        {QStringLiteral("card"), QStringLiteral("timestamp"), QStringLiteral("resultRaw"),
         QStringLiteral("pk")});
    QHash<qint64, QList<LoggedAnswer>> histories;
    for (const QList<QVariant>& log : logs) {
        const qint64 card = log[0].toLongLong();
        if (wanted.contains(card))
            histories[card].append({log[1].toDateTime().toMSecsSinceEpoch(), log[3].toLongLong(),
                                    log[2].toString() != QLatin1String("correct")});
    }
    for (auto history = histories.begin(); history != histories.end(); ++history)
        settle(history.key(), *history);
}

// Each card's answers by a seek of its own into the (card, timestamp, result)
// index: for a range where the wanted cards are few among the others, whose
// answers a scan would step over. Ends early, returning false, once `stop` is set.
bool readSeeks(sqlite3* db, const QList<qint64>& cards, const Settle& settle, const std::atomic_bool* stop) {
    SqliteStatement rows(db, QStringLiteral("SELECT \"timestamp\", \"resultRaw\", \"pk\" FROM %1 "
                                            "WHERE \"card\" = ?1 ORDER BY \"timestamp\"")
                                 .arg(SchemaSql::tableName(ReviewLog::schema())));
    QList<LoggedAnswer> answers;
    quint32 count = 0;
    for (const qint64 card : cards) {
        if (stop != nullptr && (++count & 0xff) == 0 && stop->load(std::memory_order_relaxed))
            return false;
        rows.reset();
        rows.bindInt64(1, card);
        answers.clear();
        while (rows.next())
            answers.append({rows.columnInt64(0), rows.columnInt64(2), rows.columnUtf8(1) != "correct"});
        if (!answers.isEmpty())
            settle(card, answers);
    }
    return true;
}

// Straight from the (card, timestamp, result) index in its order, when
// nothing is pending and the stored rows are the whole history: one card's
// answers after another, in one buffer, with no value objects. Ends early,
// returning false, once `stop` is set. `sorted` holds the wanted ids in order.
bool readIndex(sqlite3* db, const IdRange& range, const QSet<qint64>& wanted, const QList<qint64>& sorted,
               const Settle& settle, const std::atomic_bool* stop = nullptr) {
    // Fewer than half the ids of the range wanted: a seek for each costs less than the scan.
    const auto from = std::lower_bound(sorted.cbegin(), sorted.cend(), range.from);
    const auto to = std::upper_bound(from, sorted.cend(), range.to);
    if ((to - from) * 2 < range.to - range.from + 1)
        return readSeeks(db, QList<qint64>(from, to), settle, stop);

    SqliteStatement rows(
        db, QStringLiteral("SELECT \"card\", \"timestamp\", \"resultRaw\", \"pk\" FROM %1 "
                           "WHERE \"card\" >= ?1 AND \"card\" <= ?2 ORDER BY \"card\", \"timestamp\"")
                .arg(SchemaSql::tableName(ReviewLog::schema())));
    rows.bindInt64(1, range.from);
    rows.bindInt64(2, range.to);
    QList<LoggedAnswer> answers;
    qint64 card = 0;
    bool reading = false; // whether `answers` belong to a wanted card
    bool first = true;
    if (stop != nullptr && stop->load(std::memory_order_relaxed))
        return false;
    quint32 count = 0;
    while (rows.next()) {
        if (stop != nullptr && (++count & 0xfff) == 0 && stop->load(std::memory_order_relaxed))
            return false;
        const qint64 owner = rows.columnInt64(0);
        if (first || owner != card) {
            if (reading)
                settle(card, answers);
            first = false;
            card = owner;
            reading = wanted.contains(owner);
            answers.clear();
        }
        if (reading)
            answers.append({rows.columnInt64(1), rows.columnInt64(3), rows.columnUtf8(2) != "correct"});
    }
    if (reading)
        settle(card, answers);
    return true;
}

// One card's ratio from its whole history, in any order: oldest first,
// equal times in stored order. `flags` is scratch space.
double ratioOf(QList<LoggedAnswer>& answers, QList<bool>& flags) {
    const auto earlier = [](const LoggedAnswer& a, const LoggedAnswer& b) {
        return a.timestampMs != b.timestampMs ? a.timestampMs < b.timestampMs : a.id < b.id;
    };
    if (!std::is_sorted(answers.cbegin(), answers.cend(), earlier))
        std::sort(answers.begin(), answers.end(), earlier);
    flags.clear();
    for (const LoggedAnswer& answer : std::as_const(answers))
        flags.append(answer.missed);
    return MissRatio::ratio(flags, MissRatio::halfLife);
}

// A read-only connection of a reader's own, closed when it goes.
class ReadConnection {
public:
    explicit ReadConnection(const QString& path) {
        const QByteArray utf8 = path.toUtf8();
        const int rc = sqlite3_open_v2(utf8.constData(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open still hands back a handle to close.
            const StoreError error = failure(rc, QStringLiteral("open ") + path);
            sqlite3_close_v2(db_);
            throw error;
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;
    ~ReadConnection() { sqlite3_close_v2(db_); }

    sqlite3* handle() const { return db_; }
    void exec(const char* sql) {
        if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            throw failure(rc, QString::fromLatin1(sql));
    }

private:
    StoreError failure(int rc, const QString& operation) const {
        return StoreError(StoreError::sqliteDomain, rc,
                          QString::fromUtf8(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)),
                          {{QStringLiteral("operation"), operation}});
    }

    sqlite3* db_ = nullptr;
};

// One read transaction over a context's reads, which would otherwise open
// one per statement: a seek per card would cost more than its rows.
class ReadSnapshot {
public:
    explicit ReadSnapshot(sqlite3* db) : db_(db) {
        if (const int rc = sqlite3_exec(db_, "SAVEPOINT \"missRatios\"", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            throw StoreError(StoreError::sqliteDomain, rc, QString::fromUtf8(sqlite3_errmsg(db_)),
                             {{QStringLiteral("operation"), QStringLiteral("SAVEPOINT")}});
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    // Only read under it: releasing it writes nothing.
    ~ReadSnapshot() { sqlite3_exec(db_, "RELEASE \"missRatios\"", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_;
};

RatioTable* table(ModelContext& context, bool create) {
    auto* known = context.property(propertyName).value<QObject*>();
    if (known != nullptr || !create)
        return static_cast<RatioTable*>(known);
    auto* made = new RatioTable(&context);
    context.setProperty(propertyName, QVariant::fromValue(static_cast<QObject*>(made)));
    return made;
}

} // namespace

namespace MissRatioCache {

std::optional<double> find(ModelContext& context, qint64 cardId) {
    const RatioTable* ratios = table(context, false);
    if (ratios == nullptr)
        return std::nullopt;
    const auto found = ratios->ratios.constFind(cardId);
    return found == ratios->ratios.cend() ? std::nullopt : std::optional(*found);
}

void remember(ModelContext& context, qint64 cardId, double ratio) {
    table(context, true)->ratios.insert(cardId, ratio);
}

void forget(ModelContext& context, qint64 cardId) {
    RatioTable* ratios = table(context, true);
    ratios->ratios.remove(cardId);
    ++ratios->forgotten;
}

void forgetAll(ModelContext& context) {
    RatioTable* ratios = table(context, true);
    ratios->ratios.clear();
    ++ratios->forgotten;
}

quint64 forgettings(ModelContext& context) {
    const RatioTable* ratios = table(context, false);
    return ratios != nullptr ? ratios->forgotten : 0;
}

QList<qint64> unknown(ModelContext& context, const QList<qint64>& cardIds) {
    const RatioTable* ratios = table(context, false);
    if (ratios == nullptr)
        return cardIds;
    QList<qint64> result;
    for (const qint64 id : cardIds) {
        if (!ratios->ratios.contains(id))
            result.append(id);
    }
    return result;
}

QString storePath(ModelContext& context) {
    const char* path = sqlite3_db_filename(context.database().handle(), "main");
    return path != nullptr ? QString::fromUtf8(path) : QString();
}

qint64 storedAnswersBound(ModelContext& context) {
    return context.database()
        .scalar(QStringLiteral("SELECT max(\"pk\") FROM %1").arg(SchemaSql::tableName(ReviewLog::schema())))
        .toLongLong();
}

std::optional<QHash<qint64, double>> readStored(const QString& storePath, const QList<qint64>& cardIds,
                                               const std::atomic_bool& stop) {
    ReadConnection connection(storePath);
    const QSet<qint64> wanted(cardIds.cbegin(), cardIds.cend());
    QHash<qint64, double> known;
    known.reserve(wanted.size());
    QList<bool> flags;
    const Settle settle = [&](qint64 card, QList<LoggedAnswer>& answers) {
        known.insert(card, ratioOf(answers, flags));
    };
    // One snapshot for every range.
    connection.exec("BEGIN");
    const QList<qint64> sorted = sortedIds(wanted);
    for (const IdRange& range : rangesOf(sorted)) {
        if (!readIndex(connection.handle(), range, wanted, sorted, settle, &stop))
            return std::nullopt;
    }
    connection.exec("COMMIT");
    for (const qint64 id : wanted) {
        if (!known.contains(id))
            known.insert(id, 0);
    }
    return known;
}

QHash<qint64, double> ratios(ModelContext& context, const QList<qint64>& cardIds) {
    QHash<qint64, double> known;
    known.reserve(cardIds.size());
    QSet<qint64> unknown;
    for (const qint64 id : cardIds) {
        if (const std::optional<double> ratio = find(context, id))
            known.insert(id, *ratio);
        else
            unknown.insert(id);
    }
    if (unknown.isEmpty())
        return known;

    QList<bool> flags;
    const Settle settle = [&](qint64 card, QList<LoggedAnswer>& answers) {
        const double ratio = ratioOf(answers, flags);
        remember(context, card, ratio);
        known.insert(card, ratio);
    };
    const bool pending = context.hasChanges();
    const QList<qint64> sorted = sortedIds(unknown);
    if (pending) {
        for (const IdRange& range : rangesOf(sorted))
            readMerged(context, range, unknown, settle);
    } else {
        const ReadSnapshot snapshot(context.database().handle());
        for (const IdRange& range : rangesOf(sorted))
            readIndex(context.database().handle(), range, unknown, sorted, settle);
    }
    // A card without answers has ratio 0.
    for (const qint64 id : std::as_const(unknown)) {
        if (!known.contains(id)) {
            remember(context, id, 0);
            known.insert(id, 0);
        }
    }
    return known;
}

} // namespace MissRatioCache
