/*
 * Writes the settings a patch names as rows of before and after text, and sums those rows up in
 * one line. changes() walks the patch's optional fields in a fixed order and, for plain values,
 * sends the current value and the file's value through the same helper. Equal values therefore
 * come out as equal text, which matters because Change::changes() compares nothing but the two
 * texts. Application lists and deck choices take their own paths, since plain text would not
 * compare them properly. Nothing is stored here: the functions read the patch and Inputs and
 * return new values.
 */
#include "ui/imports/SettingsChangeList.h"

#include "core/CountText.h"
#include "core/DurationText.h"

#include <algorithm>

namespace SettingsChangeList {
namespace {

// The unit is appended as it stands, so the caller supplies any space: 4 with " h" gives "4 h",
// and 9 with ":00" gives "9:00". It is read as Latin-1, so a unit outside ASCII would come out
// garbled.
QString number(qint64 value, const char* unit) {
    return QString::number(value) + QLatin1String(unit);
}

QString onOff(bool value) {
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

// The rungs keep their order, so the same minutes in another order read as a change. An empty list
// gives an empty text.
QString minutes(const QList<qint64>& rungs) {
    QStringList parts;
    for (qint64 rung : rungs)
        parts.append(QString::number(rung));
    return parts.join(QStringLiteral(" \u00B7 "));
}

// A value outside the three cases falls through to an empty text, so a new enumerator needs its
// own case here or its row shows a blank.
QString video(VideoDeferral deferral) {
    switch (deferral) {
    case VideoDeferral::never:
        return QStringLiteral("Never");
    case VideoDeferral::fullScreenOnly:
        return QStringLiteral("Full-screen video only");
    case VideoDeferral::always:
        return QStringLiteral("Any playing video");
    }
    return {};
}

// Two values that wholeSeconds turns into the same number give the same text, and the row then
// counts as unchanged.
QString seconds(double value) {
    return QString::number(DurationText::wholeSeconds(value)) + QStringLiteral(" s");
}

// An unset date has to read as something, so that a first date from the file shows as a change
// from "not set".
QString date(const std::optional<QDateTime>& value, const Inputs& in) {
    if (!value)
        return QStringLiteral("not set");
    return in.format.date(*value, in.calendar, LocalFormat::weekdayMonthDayYear);
}

// "none" covers an empty list and also ids for which appNames returns no name.
QString apps(const QStringList& ids, const Inputs& in) {
    const QStringList names = in.appNames(ids);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Whether every application of each list is in the other, by the screens' matching.
bool sameApps(const QStringList& a, const QStringList& b, const Inputs& in) {
    // sameApp may be left empty, and calling an empty std::function throws, so it is tested first.
    // Identical ids match without asking it.
    const auto holds = [&in](const QStringList& list, const QString& id) {
        return std::any_of(list.begin(), list.end(), [&](const QString& other) {
            return other == id || (in.sameApp && in.sameApp(other, id));
        });
    };
    // True for an empty first list, so two empty lists count as the same.
    const auto within = [&holds](const QStringList& some, const QStringList& list) {
        return std::all_of(some.begin(), some.end(),
                           [&](const QString& id) { return holds(list, id); });
    };
    // Both directions are needed: {a} lies within {a, b}, but not the other way round. Order and
    // repeats do not matter, so {a, b} equals {b, a, a}.
    return within(a, b) && within(b, a);
}

// A list the file names again, by whatever ids, reads as no change.
Change appsRow(const char* name, const QStringList& now, const QStringList& next, const Inputs& in) {
    const QString after = apps(next, in);
    // Using the new text on both sides is what makes Change::changes() false here. Otherwise {a,
    // b} against {b, a} would show as a change through its order alone.
    return {QString::fromUtf8(name), sameApps(now, next, in) ? after : apps(now, in), after};
}

// Weekday's raw values count from 1 for Sunday, the list from 0: 1 gives "Su" and 7 gives "Sa". A
// value outside that range gives an empty text, because value() checks the index.
QString dayCode(Weekday day) {
    static const QStringList codes{QStringLiteral("Su"), QStringLiteral("Mo"), QStringLiteral("Tu"),
                                   QStringLiteral("We"), QStringLiteral("Th"), QStringLiteral("Fr"),
                                   QStringLiteral("Sa")};
    return codes.value(rawValue(day) - 1);
}

// A block with Monday and Wednesday, start "09:00" and end "12:00" reads "Mo We 09:00 to 12:00".
// Days and blocks keep the order they are listed in, so reordering them reads as a change.
QString blocks(const QList<SettingsFile::OffTimeBlock>& list) {
    if (list.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (const SettingsFile::OffTimeBlock& block : list) {
        QStringList days;
        for (Weekday day : block.weekdays)
            days.append(dayCode(day));
        parts.append(days.join(u' ') + u' ' + block.start + QStringLiteral(" to ") + block.end);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString deckList(const QMap<QString, SettingsFile::DeckSettings>& decks, const Inputs& in) {
    QStringList ids = decks.keys(); // ascending already
    std::sort(ids.begin(), ids.end());
    // The note is added after sorting, so the order goes by the bare ids. Decks that are not
    // stored stay in the list, to show that the file named them.
    for (QString& id : ids)
        if (!in.deckIds.contains(id))
            id += QStringLiteral(" (not installed, skipped)");
    return ids.join(QStringLiteral(", "));
}

} // namespace

// A setting the file names gets a row even when its value equals the current one; a field the
// patch leaves empty gets none.
QList<Change> changes(const SettingsPatch& patch, const Inputs& in) {
    const SettingsFile& now = in.current;
    QList<Change> rows;
    const auto add = [&rows](const char* name, QString before, QString after) {
        rows.append({QString::fromUtf8(name), std::move(before), std::move(after)});
    };
    if (patch.tierMinutes)
        add("Buffer minutes per rung", minutes(now.tierMinutes), minutes(*patch.tierMinutes));
    if (patch.penaltyMode)
        add("Penalty mode", onOff(now.penaltyMode), onOff(*patch.penaltyMode));
    if (patch.reminderWindowHours)
        add("Acknowledge within", number(now.reminderWindowHours, " h"),
            number(*patch.reminderWindowHours, " h"));
    if (patch.reminderUpcomingDays)
        add("Show upcoming for", CountText::counted(now.reminderUpcomingDays, u"day"),
            CountText::counted(*patch.reminderUpcomingDays, u"day"));
    if (patch.reminderNotifications)
        add("Reminder notifications", onOff(now.reminderNotifications),
            onOff(*patch.reminderNotifications));
    if (patch.typingIdleSeconds)
        add("Wait while typing", seconds(now.typingIdleSeconds), seconds(*patch.typingIdleSeconds));
    if (patch.waitDuringCalls)
        add("Wait during calls", onOff(now.waitDuringCalls), onOff(*patch.waitDuringCalls));
    if (patch.videoDeferral)
        add("Video", video(now.videoDeferral), video(*patch.videoDeferral));
    if (patch.questionGapPercent)
        add("Question gap", number(now.questionGapPercent, "%"), number(*patch.questionGapPercent, "%"));
    if (patch.menuBarIcon)
        add("Menu bar icon", onOff(now.menuBarIcon), onOff(*patch.menuBarIcon));
    if (patch.onboardingDone)
        add("Onboarding done", onOff(now.onboardingDone), onOff(*patch.onboardingDone));
    if (patch.calendarStartHour)
        add("Calendar starts at", number(now.calendarStartHour, ":00"),
            number(*patch.calendarStartHour, ":00"));
    // The optional is passed on whole, as date() takes one and the current date may be unset.
    if (patch.activePeriodStart)
        add("Active period start", date(now.activePeriodStart, in), date(patch.activePeriodStart, in));
    if (patch.activePeriodEnd)
        add("Active period end", date(now.activePeriodEnd, in), date(patch.activePeriodEnd, in));
    if (patch.callPassThroughApps)
        rows.append(appsRow("Calls always get through", now.callPassThroughApps,
                            *patch.callPassThroughApps, in));
    if (patch.callApps)
        rows.append(appsRow("Call apps that defer a lock", now.callApps, *patch.callApps, in));
    if (patch.browserApps)
        rows.append(appsRow("Browsers", now.browserApps, *patch.browserApps, in));
    if (patch.alwaysAllowedApps)
        rows.append(appsRow("Always allowed during sessions", now.alwaysAllowedApps,
                            *patch.alwaysAllowedApps, in));
    if (patch.sabbathMode)
        add("Sabbath mode", onOff(now.sabbathMode), onOff(*patch.sabbathMode));
    if (patch.backupReminderDays)
        add("Backup reminder", CountText::counted(now.backupReminderDays, u"day"),
            CountText::counted(*patch.backupReminderDays, u"day"));
    if (patch.launchAtLogin)
        add("Launch at login", onOff(now.launchAtLogin), onOff(*patch.launchAtLogin));
    if (patch.offTimeBlocks)
        add("Off-time blocks", blocks(now.offTimeBlocks), blocks(*patch.offTimeBlocks));
    // Only the deck ids are listed, and the before text is a fixed word. The values the decks hold
    // now are not compared with the file's.
    if (patch.decks)
        add("Per-deck choices", QStringLiteral("current"), deckList(*patch.decks, in));
    return rows;
}

QString summary(const QList<Change>& rows) {
    if (rows.isEmpty())
        return QStringLiteral("Passed \u00B7 the file names no settings");
    const auto changing = std::count_if(rows.begin(), rows.end(), [](const Change& row) {
        return row.changes();
    });
    // Each arg() fills the lowest marker still left, so the order of the calls matters. One row
    // that changes nothing reads "1 setting named, 0 would change".
    return QStringLiteral("Passed \u00B7 %1 setting%2 named, %3 would change")
        .arg(rows.size())
        .arg(rows.size() == 1 ? QString() : QStringLiteral("s"))
        .arg(changing);
}

} // namespace SettingsChangeList
