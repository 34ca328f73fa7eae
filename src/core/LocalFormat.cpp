/*
 * Writes dates and times through ICU in the order, names and clock of one locale. A set of parts
 * becomes an ICU skeleton, ICU turns that into the locale's pattern, and a formatter cached per
 * thread applies it to the calendar's wall time. The locale comes from the caller, from a
 * process-wide pin, or from the environment variables when nothing is pinned.
 */
#include "core/LocalFormat.h"

#include "core/Calendar.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

// Shared by user() and Pin without a lock, which is why pinning is kept to the main thread.
std::optional<QLocale>& pinnedLocale() {
    static std::optional<QLocale> pinned;
    return pinned;
}

icu::Locale icuLocale(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status))
        result = icu::Locale::getRoot();
    // ICU calls do nothing when handed a failed status, so it is cleared before the calendar is
    // set; otherwise the root fallback would miss the Gregorian keyword.
    status = U_ZERO_ERROR;
    result.setKeywordValue("calendar", "gregorian", status);
    return result;
}

// The locale's formatter for a skeleton (the fields wanted, in ICU's letters),
// or null when ICU cannot make one. Making one loads the locale's data, so
// each thread keeps those it made. They write in UTC: the caller hands in the
// wall time as if it were a UTC instant.
icu::SimpleDateFormat* formatter(const QLocale& locale, const QString& skeleton) {
    // The key joins locale and skeleton, as in "de-DE yMMMd". The map owns the formatters, so
    // callers must not delete the pointer or pass it to another thread.
    thread_local std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> made;
    const QString key = locale.bcp47Name() + u' ' + skeleton;
    if (const auto found = made.find(key); found != made.end())
        return found->second.get();

    std::unique_ptr<icu::SimpleDateFormat> format;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale language = icuLocale(locale);
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(language, status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString fields(reinterpret_cast<const UChar*>(skeleton.utf16()),
                                        int32_t(skeleton.size()));
        const icu::UnicodeString pattern = generator->getBestPattern(fields, status);
        if (U_SUCCESS(status))
            format = std::make_unique<icu::SimpleDateFormat>(pattern, language, status);
        // The constructor hands back an object even when it fails, so the status decides whether
        // it is kept.
        if (U_FAILURE(status))
            format.reset();
    }
    if (format)
        format->setTimeZone(*icu::TimeZone::getGMT());
    // A failure is stored as null too, so the same request is not tried again on this thread.
    return made.emplace(key, std::move(format)).first->second.get();
}

QString written(const QLocale& locale, const QString& skeleton, const QDateTime& instant,
                const Calendar& calendar) {
    if (!instant.isValid())
        return {};
    icu::SimpleDateFormat* format = formatter(locale, skeleton);
    if (!format)
        return {};
    // The Julian day number of 1 January 1970. Wall time 01:00 on 2 January 1970 gives 1 day and
    // 3,600,000 ms, so 90,000,000 ms in all.
    constexpr qint64 unixEpochJulianDay = 2440588;
    constexpr qint64 msPerDay = 24 * 60 * 60 * 1000;
    const qint64 wallTime = (calendar.date(instant).toJulianDay() - unixEpochJulianDay) * msPerDay +
                            calendar.wallTime(instant).msecsSinceStartOfDay();
    icu::UnicodeString text;
    format->format(UDate(wallTime), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU's field letters for the parts: y, MMM or MMMM, E or EEEE, d.
QString skeleton(LocalFormat::Parts parts) {
    // Repeating the letter sets the width: weekdayMonthDay becomes "MMMEEEd". The order of fields
    // here does not matter, as the pattern generator arranges them for the locale.
    auto name = [](LocalFormat::Name width, QChar letter) {
        switch (width) {
        case LocalFormat::Name::none:
            return QString();
        case LocalFormat::Name::abbreviated:
            return QString(3, letter);
        case LocalFormat::Name::full:
            break;
        }
        return QString(4, letter);
    };
    QString fields;
    if (parts.year)
        fields += u'y';
    fields += name(parts.month, u'M') + name(parts.weekday, u'E');
    if (parts.day)
        fields += u'd';
    return fields;
}

} // namespace

LocalFormat::LocalFormat(QLocale locale) : locale_(std::move(locale)) {}

LocalFormat LocalFormat::user() {
    if (pinnedLocale())
        return LocalFormat(*pinnedLocale());
    return machine();
}

LocalFormat LocalFormat::machine() {
    QString name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    // language[_territory][.codeset][@modifier]: "de_DE.UTF-8", "C.UTF-8".
    name.truncate(
        std::find_if(name.cbegin(), name.cend(), [](QChar c) { return c == u'.' || c == u'@'; }) -
        name.cbegin());
    // With the codeset cut off, "C.UTF-8" has become "C" and is caught here, while "de_DE.UTF-8"
    // goes on as "de_DE".
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return forMachine(QLocale::c());
    return forMachine(QLocale(name));
}

LocalFormat LocalFormat::forMachine(const QLocale& machine) {
    if (machine.language() == QLocale::C)
        return LocalFormat(QLocale(QLocale::English, QLocale::UnitedStates));
    return LocalFormat(machine);
}

// The earlier pin is saved before it is replaced, so nested pins restore correctly when they end
// in reverse order. An empty previous_ means the process goes back to having no pin.
LocalFormat::Pin::Pin(const QLocale& locale) : previous_(pinnedLocale()) {
    pinnedLocale() = locale;
}

LocalFormat::Pin::~Pin() {
    pinnedLocale() = previous_;
}

QString LocalFormat::date(const QDateTime& instant, const Calendar& calendar, Parts parts) const {
    return written(locale_, skeleton(parts), instant, calendar);
}

// j is the hour on the locale's own clock, with its day-period marker on a 12-hour one.
QString LocalFormat::time(const QDateTime& instant, const Calendar& calendar) const {
    return written(locale_, QStringLiteral("jmm"), instant, calendar);
}

QString LocalFormat::dateTimeWithSeconds(const QDateTime& instant, const Calendar& calendar) const {
    return written(locale_, QStringLiteral("yMMMdjmmss"), instant, calendar);
}
