import QtQuick
import Tessilor

// The last day of a repeating session: "No end", or the date with its hint.
// Choosing a day in the calendar reports it through `edited`.
PickerField {
    id: field

    property date until            // invalid: no end
    property date fallback
    property string hint
    readonly property bool hasDate: !isNaN(until.getTime())

    signal edited(date value)

    text: {
        if (PickerCalendar.revision < 0)
            return undefined
        if (!hasDate)
            return "No end"
        return PickerCalendar.dayText(until) + (hint !== "" ? " · " + hint : "")
    }
    symbol: "calendar"
    height: 42
    font.pixelSize: 13
    font.weight: Font.DemiBold
    card: TessilorCalendarPicker {
        date: field.hasDate ? field.until : field.fallback
        onEdited: (value) => field.edited(value)
        onDone: field.open = false
    }
}
