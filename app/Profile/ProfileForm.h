#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Dates.h"
#include "Foundation/Measurement.h"

namespace VexloContainer {
class User;
}

namespace VexloProfile {

/// The profile form's figures as one value: what a stored rider record loads into the form, and
/// which of them a save writes back. A save writes only the fields the rider changed since they
/// were read from the store, so a figure stored meanwhile (the questionnaire's, a download's) is
/// never written over with an older one. Thread contract: a plain value; `of` and `writeChanged`
/// on the record's context queue.
struct ProfileForm {
    std::string firstname;
    std::string surname;
    std::string username;
    Foundation::Date birthday;
    std::int64_t gender = 0;
    /// Watts.
    Foundation::Measurement UPF{0, Foundation::Units::watts()};
    /// Beats a minute, in frames a second.
    Foundation::Measurement fcMax{0, Foundation::Units::framesPerSecond()};
    /// Grams.
    Foundation::Measurement weight{0, Foundation::Units::grams()};
    Foundation::Unit unitMass = Foundation::Units::kilograms();
    std::int64_t hoursTraining = 0;

    /// The record as the form shows it: names capitalised word by word (absent ones empty), the
    /// birth date in whole seconds, a weight unit code other than 0 read as pounds.
    [[nodiscard]] static ProfileForm of(const VexloContainer::User& user);

    /// Writes into `user` each field in which this form differs from `loaded` (the figures the
    /// form was read from): names as typed, figures cut toward zero into the record's widths.
    /// The other fields keep what the record holds.
    void writeChanged(VexloContainer::User& user, const ProfileForm& loaded) const;

    friend bool operator==(const ProfileForm&, const ProfileForm&) = default;
};

} // namespace VexloProfile
