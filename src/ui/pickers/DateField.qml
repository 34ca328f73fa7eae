import QtQuick
import Tessilor

// A field showing `date` in the user's locale ("Wed, Mar 11, 2026") that opens
// the month calendar. A picked day keeps the time of day; `edited` carries
// it to the owner, which writes it back into `date`.
PickerField {
    id: field

    property date date

    signal edited(date value)

    text: {
        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
            return undefined
        return PickerCalendar.dateText(date)
    }
    symbol: "calendar"
    font.pixelSize: large ? 16 : 13
    font.weight: Font.DemiBold
    card: TessilorCalendarPicker {
        date: field.date
        onEdited: (value) => field.edited(value)
        onDone: field.open = false
    }
}
