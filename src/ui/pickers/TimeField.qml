import QtQuick
import Tessilor

// A field showing `date`'s time of day in the user's locale and clock
// ("9:05 AM", "09:05") that opens the time picker. A picked time keeps the
// day; `edited` carries it to the owner, which writes it back into `date`.
PickerField {
    id: field

    property date date

    signal edited(date value)

    text: {
        if (PickerCalendar.revision < 0) // read so that a change of the pins re-evaluates
            return undefined
        return PickerCalendar.timeText(date)
    }
    symbol: "clock"
    font.pixelSize: large ? 16 : 13
    font.weight: Font.DemiBold
    card: TessilorTimePicker {
        date: field.date
        onEdited: (value) => field.edited(value)
        onDone: field.open = false
    }
}
