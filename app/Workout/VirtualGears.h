#pragma once

/// The virtual gears 1 to 20: in ERG, gear n asks for n tenths of the FTP (gear 10 is the FTP);
/// otherwise for n twentieths of a resistance scale whose top is 100 % for an FTP of
/// `maximumWatts` ÷ 1.5 or more. Single precision; the formulas put no bound on the gear.
/// Thread contract: pure functions; any thread.
namespace VexloWorkout::VirtualGears {

/// float(gear) × (ftp × 2) ÷ 20, watts.
[[nodiscard]] float targetPowerForGear(int gear, float ftp);
/// min(ftp × 1.5, maximumWatts) × 100 ÷ maximumWatts ÷ 20 × float(gear), percent.
[[nodiscard]] float resistanceForGear(int gear, float ftp, float maximumWatts);

/// The maximum watts that trainers without ERG are geared against.
inline constexpr float resistanceMaximumWatts = 1200.0f;

} // namespace VexloWorkout::VirtualGears
