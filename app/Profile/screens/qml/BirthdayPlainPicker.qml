import QtQuick
import VexloDezedozUI
import VexloProfile

// The birth date's plain editor: day, month and year pickers, wrapping to the width given. The
// picker contract of the birth-date field: `current` is the date in, `picked(date)` each date out.
Flow {
    id: root

    property date current
    signal picked(date value)

    objectName: "birthdayPlainPicker"
    spacing: 8

    BirthdayParts {
        id: parts
        date: root.current
    }

    PickerDataSelector {
        id: dayPicker
        objectName: "birthdayDay"
        min: 1
        max: parts.daysInMonth
        colorText: Theme.white
        accessibleName: Localization.localized("profile_birthday_day", Localization.revision)
        onPicked: (value) => root.picked(parts.withDay(value))
    }
    PickerDataSelector {
        id: monthPicker
        objectName: "birthdayMonth"
        min: 1
        max: 12
        colorText: Theme.white
        accessibleName: Localization.localized("profile_birthday_month", Localization.revision)
        onPicked: (value) => root.picked(parts.withMonth(value))
    }
    PickerDataSelector {
        id: yearPicker
        objectName: "birthdayYear"
        min: parts.firstYear
        max: parts.lastYear
        colorText: Theme.white
        accessibleName: Localization.localized("profile_birthday_year", Localization.revision)
        onPicked: (value) => root.picked(parts.withYear(value))
    }

    // The pickers write their own `value` when the rider picks; these keep them on the date.
    Binding { target: dayPicker; property: "value"; value: parts.day }
    Binding { target: monthPicker; property: "value"; value: parts.month }
    Binding { target: yearPicker; property: "value"; value: parts.year }
}
