#include "formats/ScheduleValidator.h"

#include "core/CountText.h"
#include "formats/KnownIdList.h"

#include "formats/ImportText.h"
#include "formats/LenientRead.h"
#include "core/Calendar.h"
#include "core/FixedFormat.h"
#include "schedule/InstantMath.h"
#include "schedule/ScheduleDraft.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

namespace ScheduleValidator {
namespace {

// A string value blank-trimmed; anything else is empty.
QString blankTrimmedString(const std::optional<QJsonValue>& value) {
    if (!value || !value->isString())
        return QString();
    return ImportText::blankTrimmed(value->toString());
}

std::optional<QString> stringOf(const std::optional<QJsonValue>& value) {
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

// The value under `key`, or under `formerKey` when `key` is absent.
std::optional<QJsonValue> valueOr(const QJsonObject& object, QStringView key,
                                  QStringView formerKey) {
    std::optional<QJsonValue> value = LenientRead::value(object, key);
    return value ? value : LenientRead::value(object, formerKey);
}

class Check {
public:
    Check(bool sabbathMode, const Calendar& calendar, const QDateTime& now)
        : sabbathMode_(sabbathMode), calendar_(calendar), now_(now) {}

    QList<ImportProblem> problems;
    QList<ScheduleFile::Template> templates;
    QList<ScheduleFile::Session> sessions;

    void version(const QJsonObject& object) {
        if (std::optional<ImportProblem> problem = LenientRead::versionProblem(object))
            problems.append(*problem);
    }

    void templateList(const QJsonObject& object) {
        const std::optional<QJsonValue> list = LenientRead::value(object, u"templates");
        if (!list || !list->isArray()) {
            problems.append(ImportProblem::atTopLevel(QStringLiteral(
                "\"templates\" is missing · the file needs a list of session templates")));
            return;
        }
        const QJsonArray elements = list->toArray();
        for (qsizetype i = 0; i < elements.size(); ++i)
            sessionTemplate(elements.at(i), i + 1);
    }

    // False when the file has no list of sessions: then nothing further is checked.
    bool sessionList(const QJsonObject& object) {
        const std::optional<QJsonValue> list = LenientRead::value(object, u"sessions");
        if (!list || !list->isArray()) {
            problems.append(ImportProblem::atTopLevel(
                QStringLiteral("\"sessions\" is missing · the file needs a list of sessions")));
            return false;
        }
        const QJsonArray elements = list->toArray();
        for (qsizetype i = 0; i < elements.size(); ++i)
            session(elements.at(i), i + 1);
        return true;
    }

    void overlaps();

private:
    void add(const QString& location, const QString& message) {
        problems.append({location, message});
    }

    void sessionTemplate(const QJsonValue& element, qsizetype position) {
        const QString location = QStringLiteral("Template %1").arg(position);
        if (!element.isObject()) {
            add(location, QStringLiteral("not an object"));
            return;
        }
        const QJsonObject object = element.toObject();
        ScheduleFile::Template built;
        built.id = blankTrimmedString(LenientRead::value(object, u"id"));
        built.name = blankTrimmedString(LenientRead::value(object, u"name"));
        if (built.id.isEmpty())
            add(location, QStringLiteral("\"id\" is missing"));
        else if (templateIds_.contains(built.id))
            add(location, QStringLiteral("\"id\": \"") + built.id +
                              QStringLiteral("\" is already used by another template"));
        else
            // Kept even when the template fails below, so its sessions are not
            // also told that it does not exist.
            templateIds_.insert(built.id);
        if (built.name.isEmpty())
            add(location, QStringLiteral("\"name\" is empty"));

        const std::optional<QJsonValue> blocks = LenientRead::value(object, u"blocks");
        if (!blocks || !blocks->isArray() || blocks->toArray().isEmpty()) {
            add(location,
                QStringLiteral("\"blocks\" is empty · a template needs at least one block"));
            return;
        }
        const QJsonArray elements = blocks->toArray();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (std::optional<ScheduleFile::Block> b = block(elements.at(i), position, i + 1))
                built.blocks.append(std::move(*b));
        }
        templates.append(built);
    }

    std::optional<ScheduleFile::Block> block(const QJsonValue& element, qsizetype templatePosition,
                                             qsizetype position) {
        const QString location =
            QStringLiteral("Template %1 block %2").arg(templatePosition).arg(position);
        if (!element.isObject()) {
            add(location, QStringLiteral("not an object"));
            return std::nullopt;
        }
        const QJsonObject object = element.toObject();
        const QString kindText =
            stringOf(LenientRead::value(object, u"kind")).value_or(rawValue(BlockKind::work));
        const std::optional<BlockKind> kind = enumFromRaw<BlockKind>(kindText);
        if (!kind) {
            add(location, QStringLiteral("\"kind\": \"") + kindText +
                              QStringLiteral("\" · must be \"work\" or \"rest\""));
            return std::nullopt;
        }

        ScheduleFile::Block built;
        built.kind = *kind;
        const std::optional<QJsonValue> label = LenientRead::value(object, u"label");
        if (label && label->isString())
            built.label = ImportText::blankTrimmed(label->toString());
        else if (*kind == BlockKind::rest)
            built.label = QStringLiteral("Rest");
        if (built.label.isEmpty())
            add(location, QStringLiteral("\"label\" is empty"));

        const std::optional<QJsonValue> minutes = LenientRead::value(object, u"minutes");
        const std::optional<qint64> whole = LenientRead::wholeNumber(minutes);
        built.minutes = whole.value_or(0);
        if (!whole || *whole < 1)
            add(location, QStringLiteral("\"minutes\": ") +
                              LenientRead::describeOrMissing(minutes) +
                              QStringLiteral(" · must be a whole number above zero"));

        built.activity = stringOf(LenientRead::value(object, u"activity")).value_or(QString());
        if (*kind == BlockKind::work && ImportText::blankTrimmed(built.activity).isEmpty())
            add(location,
                QStringLiteral(
                    "\"activity\" is empty · a work block names the subject it counts toward"));

        built.notes = stringOf(LenientRead::value(object, u"notes"));
        built.allowedApps = stringsOf(LenientRead::value(object, u"allowedApps"));
        built.allowedSites = stringsOf(LenientRead::value(object, u"allowedSites"));
        return built;
    }

    static std::optional<QStringList> stringsOf(const std::optional<QJsonValue>& value) {
        if (!value || !value->isArray())
            return std::nullopt;
        return LenientRead::strings(value->toArray());
    }

    void session(const QJsonValue& element, qsizetype position) {
        const QString location = QStringLiteral("Session %1").arg(position);
        if (!element.isObject()) {
            add(location, QStringLiteral("not an object"));
            return;
        }
        const QJsonObject object = element.toObject();
        ScheduleFile::Session built;

        built.id = blankTrimmedString(LenientRead::value(object, u"id"));
        if (built.id.isEmpty())
            built.id = QStringLiteral("session-%1").arg(position);
        if (sessionIds_.contains(built.id))
            add(location, QStringLiteral("\"id\": \"") + built.id +
                              QStringLiteral("\" is already used by another session"));
        else
            sessionIds_.insert(built.id);

        built.templateId = blankTrimmedString(LenientRead::value(object, u"templateId"));
        if (built.templateId.isEmpty())
            add(location, QStringLiteral("\"templateId\" is missing"));
        else if (!templateIds_.contains(built.templateId))
            add(location, QStringLiteral("\"templateId\": \"") + built.templateId +
                              QStringLiteral("\" · no such template; ids are ") + templateIds_.text());

        const std::optional<QJsonValue> startValue = valueOr(object, u"scheduledStart", u"start");
        const std::optional<QDateTime> start =
            LenientRead::parseDate(startValue, calendar_.timeZone());
        if (!start)
            add(location, QStringLiteral("\"scheduledStart\": ") +
                              LenientRead::describeOrMissing(startValue) +
                              QStringLiteral(" · must be an ISO 8601 date and time such as "
                                             "\"2026-10-02T19:00:00-05:00\""));
        built.scheduledStart = start.value_or(now_);

        const std::optional<QJsonValue> recurrence = LenientRead::value(object, u"recurrence");
        if (recurrence && !recurrence->isNull()) {
            if (!recurrence->isObject()) {
                add(location, QStringLiteral("\"recurrence\" must be an object with freq, "
                                             "byWeekday, start and end"));
            } else {
                const QJsonObject rule = recurrence->toObject();
                if (stringOf(LenientRead::value(rule, u"freq")) != QStringLiteral("once"))
                    built.recurrence = repetition(rule, built.scheduledStart, location);
            }
        }

        // A repeating session is judged by its rule's days, never by its own start.
        if (sabbathMode_ && !built.recurrence && start &&
            calendar_.weekday(*start) == Weekday::sunday)
            add(location, QStringLiteral("\"scheduledStart\": ") +
                              LenientRead::describe(*startValue) +
                              QStringLiteral(" · falls on a Sunday and Sabbath mode is on"));

        sessions.append(built);
    }

    ScheduleFile::Recurrence repetition(const QJsonObject& rule, const QDateTime& sessionStart,
                                        const QString& location) {
        ScheduleFile::Recurrence built;
        const QString freqText = stringOf(LenientRead::value(rule, u"freq")).value_or(QString());
        const std::optional<RecurrenceFrequency> freq = enumFromRaw<RecurrenceFrequency>(freqText);
        if (!freq)
            add(location, QStringLiteral("\"recurrence.freq\": \"") + freqText +
                              QStringLiteral("\" · must be \"daily\" or \"weekly\""));
        built.freq = freq.value_or(RecurrenceFrequency::weekly);

        const std::optional<QJsonValue> dayValue = LenientRead::value(rule, u"byWeekday");
        const QJsonArray dayList =
            dayValue && dayValue->isArray() ? dayValue->toArray() : QJsonArray();
        const QList<Weekday> days = LenientRead::weekdays(dayList);
        if (freq == RecurrenceFrequency::weekly && days.isEmpty())
            add(location, QStringLiteral("\"recurrence.byWeekday\" is missing · a weekly session "
                                         "lists its days, 1 = Sunday to 7 = Saturday"));
        if (days.size() < dayList.size())
            add(location, QStringLiteral("\"recurrence.byWeekday\" has a value that is not a "
                                         "day, 1 = Sunday to 7 = Saturday"));
        if (!days.isEmpty())
            built.byWeekday = days;

        if (const auto start =
                LenientRead::parseDate(LenientRead::value(rule, u"start"), calendar_.timeZone())) {
            built.start = *start;
        } else {
            const QDateTime dayStart = calendar_.startOfDay(sessionStart);
            built.start = dayStart.isValid() ? dayStart : now_;
        }

        if (const std::optional<QJsonValue> end = valueOr(rule, u"end", u"until")) {
            built.end = LenientRead::parseDate(end, calendar_.timeZone());
            if (!built.end)
                add(location, QStringLiteral("\"recurrence.end\": ") + LenientRead::describe(*end) +
                                  QStringLiteral(" · not an ISO 8601 date"));
        }

        if (sabbathMode_ && freq == RecurrenceFrequency::weekly && days.contains(Weekday::sunday))
            add(location,
                QStringLiteral("\"recurrence.byWeekday\" includes Sunday and Sabbath mode is on"));
        if (sabbathMode_ && freq == RecurrenceFrequency::daily)
            add(location, QStringLiteral("\"recurrence.freq\": daily lands on Sundays and "
                                         "Sabbath mode is on · use weekly with the six other "
                                         "days"));
        return built;
    }

    bool sabbathMode_;
    const Calendar& calendar_;
    QDateTime now_;
    KnownIdList templateIds_; // non-empty ids only
    QSet<QString> sessionIds_;
};

qint64 endInMs(qint64 startMs, qint64 minutes) {
    qint64 length = 0;
    if (qMulOverflow(minutes, qint64(60'000), &length))
        length =
            minutes > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return InstantMath::saturatingAdd(startMs, length);
}

// The file's sessions laid out on the calendar through the schedule draft,
// and each pair of sessions that collide reported once, at its first
// collision: the pairs come in the order of the draft's collision scan (by
// the earlier occurrence, then by the later one).
//
// The draft's own list of colliding pairs holds every pair of occurrences,
// which for long blocks repeated daily grows with the square of the
// occurrences; only the first collision of each pair of sessions counts here,
// so the scan below finds exactly those without listing the rest.
void Check::overlaps() {
    const ScheduleFile file{ScheduleFile::currentVersion, templates, sessions};
    ScheduleDraft draft(calendar_);
    draft.merge(file);

    QDateTime earliest;
    for (const ScheduleFile::Session& s : sessions) {
        if (!earliest.isValid() || s.scheduledStart < earliest)
            earliest = s.scheduledStart;
    }
    const QList<ResolvedOccurrence> sorted =
        draft.resolve(draft.window(earliest.isValid() ? earliest : now_));

    QHash<QString, qsizetype> position; // session id → first position in the file, from 1
    for (qsizetype i = sessions.size() - 1; i >= 0; --i)
        position.insert(sessions.at(i).id, i + 1);

    // Occurrences by start, each with its session as a number from 0.
    QHash<QString, int> sessionNumber;
    std::vector<int> sessionOf;
    std::vector<qint64> starts;
    std::vector<qint64> ends;
    std::vector<std::vector<qsizetype>> occurrencesOf; // per session, ascending
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const SessionOccurrence& occurrence = sorted.at(i).occurrence;
        auto found = sessionNumber.constFind(occurrence.sessionID);
        if (found == sessionNumber.cend()) {
            found = sessionNumber.insert(occurrence.sessionID, int(occurrencesOf.size()));
            occurrencesOf.emplace_back();
        }
        sessionOf.push_back(*found);
        occurrencesOf[size_t(*found)].push_back(i);
        const qint64 startMs = occurrence.scheduledStart.toMSecsSinceEpoch();
        starts.push_back(startMs);
        ends.push_back(endInMs(startMs, occurrence.durationMinutes));
    }
    const qsizetype sessionCount = qsizetype(occurrencesOf.size());

    QSet<std::pair<int, int>> reported;
    std::vector<qsizetype> partnersReported(size_t(sessionCount), 0);
    const auto report = [&](qsizetype earlier, qsizetype later) {
        const int a = sessionOf[size_t(earlier)];
        const int b = sessionOf[size_t(later)];
        if (reported.contains({std::min(a, b), std::max(a, b)}))
            return;
        reported.insert({std::min(a, b), std::max(a, b)});
        ++partnersReported[size_t(a)];
        if (a != b)
            ++partnersReported[size_t(b)];
        const qsizetype first = position.value(sorted.at(earlier).occurrence.sessionID);
        const qsizetype second = position.value(sorted.at(later).occurrence.sessionID);
        add(QStringLiteral("Session %1").arg(std::min(first, second)),
            QStringLiteral("overlaps Session %1 on ").arg(std::max(first, second)) +
                FixedFormat::format(sorted.at(earlier).occurrence.scheduledStart, calendar_,
                                    u"EEE, MMM d h:mm a") +
                QStringLiteral(" · change a start time or shorten one"));
    };

    const auto startsBegin = starts.cbegin();
    for (qsizetype i = 0; i < qsizetype(starts.size()); ++i) {
        const int a = sessionOf[size_t(i)];
        if (partnersReported[size_t(a)] == sessionCount)
            continue; // every pair with this session is reported already
        // The occurrences after this one that start before it ends.
        const qsizetype stop =
            std::lower_bound(startsBegin + i + 1, starts.cend(), ends[size_t(i)]) - startsBegin;
        if (stop - i - 1 <= sessionCount) {
            for (qsizetype j = i + 1; j < stop; ++j)
                report(i, j);
            continue;
        }
        // Many occurrences overlap this one: take each session's first among
        // them instead of walking them all.
        std::vector<qsizetype> firsts;
        for (const std::vector<qsizetype>& positions : occurrencesOf) {
            const auto next = std::upper_bound(positions.cbegin(), positions.cend(), i);
            if (next != positions.cend() && *next < stop)
                firsts.push_back(*next);
        }
        std::sort(firsts.begin(), firsts.end());
        for (const qsizetype j : firsts)
            report(i, j);
    }
}

} // namespace

QString summary(qsizetype templateCount, qsizetype sessionCount) {
    return CountText::counted(templateCount, u"template") + QStringLiteral(" · ") +
           CountText::counted(sessionCount, u"session");
}

ImportValidation<ScheduleFile> validate(const QString& text, bool sabbathMode,
                                        const Calendar& calendar, const QDateTime& now) {
    const ImportText::TopLevel parsed = ImportText::parseTopLevel(text);
    if (const auto* problem = std::get_if<ImportProblem>(&parsed))
        return {.problems = {*problem}, .summary = {}, .file = std::nullopt};
    const QJsonObject& object = std::get<QJsonObject>(parsed);

    Check check(sabbathMode, calendar, now);
    check.version(object);
    check.templateList(object);
    const bool hasSessions = check.sessionList(object);
    if (hasSessions && check.problems.isEmpty())
        check.overlaps();

    ImportValidation<ScheduleFile> result{
        .problems = check.problems,
        .summary = summary(check.templates.size(), hasSessions ? check.sessions.size() : 0),
        .file = std::nullopt};
    if (result.problems.isEmpty())
        result.file = ScheduleFile{.version = ScheduleFile::currentVersion,
                                   .templates = check.templates,
                                   .sessions = check.sessions};
    return result;
}

} // namespace ScheduleValidator
