#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

class Calendar;

// Dates and times as the user's own locale writes them: its order of parts,
// its names, units and punctuation, its 12- or 24-hour clock. The date and
// time fields, the month calendar's title, the tray's date, the rest-day
// header, the event viewer and a few review texts are written this way;
// Tessilor's own sentences keep their fixed US English (FixedFormat).
//
// ICU's pattern generator gives the locale's own pattern for the set of parts
// asked for, so "Wed, Dec 16" is "2026. dec. 16., Sze" in Hungarian and
// "12月16日(水)" in Japanese. Dates are Gregorian whatever the locale's own
// calendar (Tessilor's calendar is), in the locale's digits.
class LocalFormat {
public:
    enum class Name { none, abbreviated, full };

    // The parts of a date to write, each as the locale writes it.
    struct Parts {
        Name weekday = Name::none;
        Name month = Name::abbreviated;
        bool day = true;
        bool year = true;
    };
    // Written as en_US, de_DE and en_GB write them:
    // "Wed, Dec 16", "Mi., 16. Dez.", "Wed, 16 Dec".
    static constexpr Parts weekdayMonthDay{Name::abbreviated, Name::abbreviated, true, false};
    // "Wed, Dec 16, 2026", "Mi., 16. Dez. 2026", "Wed, 16 Dec 2026".
    static constexpr Parts weekdayMonthDayYear{Name::abbreviated, Name::abbreviated, true, true};
    // "Dec 16, 2026", "16. Dez. 2026", "16 Dec 2026".
    static constexpr Parts monthDayYear{Name::none, Name::abbreviated, true, true};
    // "Dec 16", "16. Dez.", "16 Dec".
    static constexpr Parts monthDay{Name::none, Name::abbreviated, true, false};
    // "Wednesday, December 16", "Mittwoch, 16. Dezember", "Wednesday, 16 December".
    static constexpr Parts fullWeekdayMonthDay{Name::full, Name::full, true, false};
    // "December 2026", "Dezember 2026".
    static constexpr Parts monthYear{Name::none, Name::full, false, true};

    explicit LocalFormat(QLocale locale);

    // The user's: the locale pinned for the process when one is (tests pin
    // en_US), else the machine's.
    static LocalFormat user();
    // The machine's locale of dates and times, taken as the C library takes
    // it: the first of LC_ALL, LC_TIME and LANG that is set and not empty.
    // (QLocale::system() names the language of messages: LC_MESSAGES before
    // LANG, and never LC_TIME.) No locale at all reads as C.
    static LocalFormat machine();
    // The user's on a machine set to `machine`. The C and POSIX locales name
    // no language and read as en_US.
    static LocalFormat forMachine(const QLocale& machine);

    // Pins the user's locale for the process while it lives; main thread only.
    class Pin {
    public:
        explicit Pin(const QLocale& locale);
        ~Pin();
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        std::optional<QLocale> previous_;
    };

    const QLocale& locale() const { return locale_; }

    // Each text is the instant's wall time in the calendar's zone; empty when
    // the instant is invalid.

    // The date's parts.
    QString date(const QDateTime& instant, const Calendar& calendar, Parts parts) const;
    // The hour and minute: "9:05 PM" in en_US, "21:05" in de_DE and en_GB.
    QString time(const QDateTime& instant, const Calendar& calendar) const;
    // The abbreviated month, day and year with the time and its seconds, joined
    // as the locale joins them: "Dec 16, 2026, 9:05:07 PM", "16. Dez. 2026, 21:05:07".
    QString dateTimeWithSeconds(const QDateTime& instant, const Calendar& calendar) const;

private:
    QLocale locale_;
};
