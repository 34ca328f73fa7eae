#include "core/LocalFormat.h"

#include "core/Calendar.h"

#include <QList>

#include <utility>

namespace {

std::optional<QLocale>& pinnedLocale() {
    static std::optional<QLocale> pinned;
    return pinned;
}

// A Qt date or time format taken apart: the text before the first field, then
// each field with the letters written onto it and the separator after it
// (after the last field, the text that ends the format).
struct Piece {
    QChar letter; // d M y h H m s z t, or A for the AM/PM marker
    QString field; // as written: "dddd", "AP"
    std::optional<QString> text; // written as this text instead of the field
    QString suffix;
    QString separator;
};

struct Format {
    QString lead;
    QList<Piece> pieces;
};

bool isFieldLetter(QChar c) {
    return QStringView(u"dMyhHmsztAa").contains(c);
}

Format parse(const QString& format) {
    Format parsed;
    QString literal;
    auto flushLiteral = [&] {
        if (parsed.pieces.isEmpty()) {
            parsed.lead = literal;
        } else {
            Piece& last = parsed.pieces.last();
            // Letters written straight after a field belong to it.
            qsizetype letters = 0;
            while (letters < literal.size() && literal[letters].isLetter())
                ++letters;
            last.suffix = literal.left(letters);
            last.separator = literal.mid(letters);
        }
        literal.clear();
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            ++i;
            if (i < format.size() && format[i] == u'\'') {
                literal += u'\'';
                ++i;
                continue;
            }
            while (i < format.size()) {
                if (format[i] == u'\'') {
                    if (i + 1 < format.size() && format[i + 1] == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += format[i++];
            }
            continue;
        }
        if (!isFieldLetter(c)) {
            literal += c;
            ++i;
            continue;
        }
        flushLiteral();
        qsizetype end = i + 1;
        if (c == u'A' || c == u'a') {
            if (end < format.size() && (format[end] == u'P' || format[end] == u'p'))
                ++end;
        } else {
            while (end < format.size() && format[end] == c)
                ++end;
        }
        const QChar letter = c == u'a' ? QChar(u'A') : c;
        parsed.pieces.append(Piece{letter, format.mid(i, end - i), {}, {}, {}});
        i = end;
    }
    flushLiteral();
    return parsed;
}

QString quoted(const QString& literal) {
    if (literal.isEmpty())
        return {};
    QString text = literal;
    text.replace(u'\'', QStringLiteral("''"));
    return QChar(u'\'') + text + QChar(u'\'');
}

// Where fields were left out between two kept ones, the lightest of the
// separators around them joins the two: white space alone if there is one,
// else the shortest ("MMMM d, yyyy" without the day is "MMMM yyyy").
QString joining(const QList<QString>& separators) {
    for (const QString& s : separators) {
        if (!s.isEmpty() && s.trimmed().isEmpty())
            return s;
    }
    QString lightest = separators.value(0);
    for (const QString& s : separators) {
        if (s.size() < lightest.size())
            lightest = s;
    }
    return lightest;
}

// The format again with only the kept pieces: a piece left out first goes
// with the separator after it, one left out last with the one before it and
// the end text.
QString rebuild(const Format& format, const QList<bool>& keep) {
    QString text;
    QString literal = format.lead; // quoted as one run: '' would read as a quote
    qsizetype previous = -1;
    for (qsizetype i = 0; i < format.pieces.size(); ++i) {
        if (!keep[i])
            continue;
        const Piece& piece = format.pieces[i];
        if (previous >= 0) {
            QList<QString> separators;
            for (qsizetype j = previous; j < i; ++j)
                separators.append(format.pieces[j].separator);
            literal += joining(separators);
        }
        if (piece.text) {
            literal += *piece.text;
        } else {
            text += quoted(literal) + piece.field;
            literal.clear();
        }
        literal += piece.suffix;
        previous = i;
    }
    if (previous >= 0 && previous == format.pieces.size() - 1)
        literal += format.pieces.last().separator;
    return text + quoted(literal);
}

QString nameField(QChar letter, LocalFormat::Name name) {
    return QString(name == LocalFormat::Name::full ? 4 : 3, letter);
}

QString timeText(const QLocale& locale, QTime time, QLocale::FormatType type, QStringView dropped) {
    if (!time.isValid())
        return {};
    const Format format = parse(locale.timeFormat(type));
    QList<bool> keep;
    for (const Piece& piece : format.pieces)
        keep.append(!dropped.contains(piece.letter));
    return locale.toString(time, rebuild(format, keep));
}

} // namespace

LocalFormat::LocalFormat(QLocale locale) : locale_(std::move(locale)) {}

LocalFormat LocalFormat::user() {
    if (pinnedLocale())
        return LocalFormat(*pinnedLocale());
    return forMachine(QLocale::system());
}

LocalFormat LocalFormat::forMachine(const QLocale& machine) {
    if (machine.language() == QLocale::C)
        return LocalFormat(QLocale(QLocale::English, QLocale::UnitedStates));
    return LocalFormat(machine);
}

LocalFormat::Pin::Pin(const QLocale& locale) : previous_(pinnedLocale()) {
    pinnedLocale() = locale;
}

LocalFormat::Pin::~Pin() {
    pinnedLocale() = previous_;
}

QString LocalFormat::date(const QDateTime& instant, const Calendar& calendar, Parts parts) const {
    if (!instant.isValid())
        return {};
    const QDate day = calendar.date(instant);
    Format format = parse(locale_.dateFormat(QLocale::LongFormat));
    QList<bool> keep;
    for (Piece& piece : format.pieces) {
        const bool name = piece.field.size() >= 3;
        if (piece.letter == u'd' && name) {
            keep.append(parts.weekday != Name::none);
            piece.field = nameField(u'd', parts.weekday);
        } else if (piece.letter == u'd') {
            keep.append(parts.day);
        } else if (piece.letter == u'M') {
            keep.append(parts.month != Name::none);
            if (name)
                piece.field = nameField(u'M', parts.month);
        } else if (piece.letter == u'y') {
            keep.append(parts.year);
        } else {
            keep.append(true);
        }
    }
    if (!parts.day && parts.month != Name::none) {
        // "Dezember 2026", not the form some languages give a month with its day.
        const auto type = parts.month == Name::full ? QLocale::LongFormat : QLocale::ShortFormat;
        for (Piece& piece : format.pieces) {
            if (piece.letter == u'M' && piece.field.size() >= 3)
                piece.text = locale_.standaloneMonthName(day.month(), type);
        }
    }
    return locale_.toString(day, rebuild(format, keep));
}

QString LocalFormat::time(const QDateTime& instant, const Calendar& calendar) const {
    if (!instant.isValid())
        return {};
    // Some short forms carry the seconds too (C: "HH:mm:ss").
    return timeText(locale_, calendar.wallTime(instant), QLocale::ShortFormat, u"szt");
}

QString LocalFormat::timeWithSeconds(const QDateTime& instant, const Calendar& calendar) const {
    if (!instant.isValid())
        return {};
    return timeText(locale_, calendar.wallTime(instant), QLocale::LongFormat, u"zt");
}
