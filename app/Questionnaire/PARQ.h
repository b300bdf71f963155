#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Dates.h"
#include "Foundation/Measurement.h"
#include "Profile/FTPField.h"
#include "Profile/ProfileSheets.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloDomain {
class UserServiceType;
}

namespace VexloQuestionnaire {

/// The readiness questionnaire: five pages (the FTP explained; birth date, weight and gender; the
/// weekly training band; FTP and maximum heart rate; the physical-condition statement with its
/// confirmation and the save) over answers of its own, loaded from the rider's record each time
/// it is shown. Only the weekly-hours page writes the record before the save (in memory, when it
/// is left); the save marks the risks accepted, writes the answers and hands the record to the
/// user service, then the questionnaire closes without waiting for the upload.
///
/// Mend: the save takes only complete, in-range answers. With the confirmation on, a missing or
/// out-of-range answer (no birth date, one after today, no weekly band, a weight, FTP or heart
/// rate of 0 or beyond its field, a gender other than the two) keeps the questionnaire open and
/// names the first such answer in `missingAnswer`; nothing is written.
/// Thread contract: main thread; hold it by shared_ptr.
class PARQ final : public std::enable_shared_from_this<PARQ> {
public:
    static constexpr std::int64_t lastPage = 4;

    struct Dependencies {
        /// The signed-in rider's record (the main context's).
        std::shared_ptr<VexloContainer::User> user;
        std::shared_ptr<VexloDomain::UserServiceType> userService;
        /// The store's main context, handed to the user service.
        std::shared_ptr<VexloContainer::ObjectContext> context;
        /// Tells whether a date lies after today; none: never.
        std::function<bool(Foundation::Date)> isAfterToday;
        bool showClose = true;
        bool showVideo = true;
        /// Set where the questionnaire is opened as the program's sheet; nothing on the
        /// questionnaire shows or reads it.
        bool showLogout = false;
    };

    [[nodiscard]] static std::shared_ptr<PARQ> make(Dependencies dependencies);
    PARQ(const PARQ&) = delete;
    PARQ& operator=(const PARQ&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// Watts.
    Reactive::Published<Foundation::Measurement> FTP{objectWillChange, {140, Foundation::Units::watts()}};
    /// Beats a minute, in frames a second.
    Reactive::Published<Foundation::Measurement> fcMax{objectWillChange, {160, Foundation::Units::framesPerSecond()}};
    Reactive::Published<Foundation::Date> birthday{objectWillChange, Foundation::Date{}};
    Reactive::Published<std::int64_t> gender{objectWillChange, 0};
    /// Always grams.
    Reactive::Published<Foundation::Measurement> weight{objectWillChange, {400'000, Foundation::Units::grams()}};
    Reactive::Published<Foundation::Unit> unitMass{objectWillChange, Foundation::Units::kilograms()};
    Reactive::Published<std::int64_t> trainingHours{objectWillChange, 0};
    Reactive::Published<bool> isConfirmed{objectWillChange, false};
    Reactive::Published<std::int64_t> currentPage{objectWillChange, 0};
    /// The weight selector's sheet of the biological page.
    Reactive::Published<bool> presentModal{objectWillChange, false};
    /// The FTP or maximum heart-rate sheet of the fourth page.
    Reactive::Published<std::optional<VexloProfile::ProfileSheets>> sheet{objectWillChange, std::nullopt};
    /// A string-table key naming the answer that kept the save back; empty: none.
    Reactive::Published<std::string> missingAnswer{objectWillChange, ""};
    /// True once the questionnaire closed itself (saved, or its close button).
    Reactive::Published<bool> dismissed{objectWillChange, false};

    [[nodiscard]] bool showClose() const { return m_dependencies.showClose; }
    [[nodiscard]] bool showVideo() const { return m_dependencies.showVideo; }
    [[nodiscard]] bool showLogout() const { return m_dependencies.showLogout; }
    /// The pages with a dot in the page control.
    [[nodiscard]] static std::vector<std::int64_t> pageControlElements() { return {1, 2, 3, 4}; }
    [[nodiscard]] const std::shared_ptr<VexloContainer::User>& user() const { return m_dependencies.user; }

    /// Each showing: the seven answers from the record (a non-positive FTP, maximum heart rate or
    /// weight shows 140 W, 160 and 40 kg); the page and the confirmation are kept.
    void loadUserData();
    /// Page 0's button.
    void nextPage();
    /// The page control's arrows: back from 1 to 0 at the least, forward to 4 at the most. The
    /// weekly-hours page reads the record's band when it comes on screen and writes it back when
    /// it goes.
    void setCurrentPage(std::int64_t page);
    void loadTrainingHours();
    void storeTrainingHours();
    /// The last page's button: nothing without the confirmation or with an incomplete answer.
    void saveAnswers();
    /// The close button: nothing is stored (but the band of a weekly-hours page on screen).
    void dismissQuestionnaire();

    /// The weight field of the biological page.
    void toggleWeightSelector();
    /// The FTP editor of a sheet presented now.
    [[nodiscard]] VexloProfile::FTPField ftpField();

private:
    explicit PARQ(Dependencies dependencies);
    /// The first answer that keeps the save back; none when all are complete and in range.
    [[nodiscard]] std::optional<std::string> incompleteAnswer() const;
    void updateUser();

    Dependencies m_dependencies;
};

} // namespace VexloQuestionnaire
