/*
 * Holds the answers of a paged questionnaire and writes them to the rider's stored record. Loading
 * fills the fields from the record or from starting values, paging moves the training band between
 * field and record, and a confirmed save checks the answers before storing and sending them. The
 * first answer that fails is reported by a message key and stops the save. Without a user, loading
 * and saving do nothing, though paging and dismissing still work.
 */
#include "Questionnaire/PARQ.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "Domain/DateTexts.h"
#include "Domain/UserMapping.h"
#include "Domain/UserService.h"
#include "Profile/WholeNumber.h"
#include "VexloContainer/User.h"

namespace VexloQuestionnaire {

using VexloContainer::User;

namespace {

/// A positive whole number that fits `Narrow` once cut toward zero.
template <class Narrow>
bool positiveAndFits(double value)
{
    // Finiteness is tested first, as NaN and infinity cannot be cut to a whole number. Cutting
    // comes before the comparison: 0.9 becomes 0 and is refused, while 32'767.4 still fits 16
    // bits.
    return std::isfinite(value) && std::trunc(value) >= 1 &&
           std::trunc(value) <= static_cast<double>(std::numeric_limits<Narrow>::max());
}

} // namespace

std::shared_ptr<PARQ> PARQ::make(Dependencies dependencies)
{
    return std::shared_ptr<PARQ>(new PARQ(std::move(dependencies)));
}

PARQ::PARQ(Dependencies dependencies) : m_dependencies(std::move(dependencies))
{
    birthday = std::chrono::system_clock::now();
}

void PARQ::loadUserData()
{
    const auto& user = m_dependencies.user;
    if (!user) {
        return;
    }
    birthday = VexloDomain::UserMapping::dateOfBirth(*user);
    gender = user->gender();
    // An empty record holds 0 here, so the field starts from a usable figure instead. The same
    // goes for the heart rate (160) and the weight (40'000 g, or 40 kg).
    FTP =
        Foundation::Measurement{user->ftp() > 0 ? static_cast<double>(user->ftp()) : 140.0, Foundation::Units::watts()};
    fcMax = Foundation::Measurement{user->fcMax() >= 1 ? static_cast<double>(user->fcMax()) : 160.0,
                                    Foundation::Units::framesPerSecond()};
    weight = Foundation::Measurement{user->weight() >= 1 ? static_cast<double>(user->weight()) : 40'000.0,
                                     Foundation::Units::grams()};
    // Code 0 means kilograms; every other code is read as pounds.
    unitMass = user->metricWeight() == 0 ? Foundation::Units::kilograms() : Foundation::Units::poundsMass();
    trainingHours = user->hoursTraining();
}

void PARQ::nextPage()
{
    setCurrentPage(currentPage.get() + 1);
}

void PARQ::setCurrentPage(std::int64_t page)
{
    const auto previous = currentPage.get();
    // Refusing pages outside the range makes a step forward on the last page do nothing, and
    // setting the current page again neither stores nor reloads.
    if (page == previous || page < 0 || page > lastPage) {
        return;
    }
    // Page 2 holds the training band. Leaving it in either direction stores the choice, and
    // entering it reads the record again, so the choice survives paging back and forth.
    if (previous == 2) {
        storeTrainingHours();
    }
    // A message from a refused save belongs to the answers as they were, so it does not follow the
    // rider to another page.
    missingAnswer = "";
    currentPage = page;
    if (page == 2) {
        loadTrainingHours();
    }
}

void PARQ::loadTrainingHours()
{
    if (m_dependencies.user) {
        trainingHours = m_dependencies.user->hoursTraining();
    }
}

void PARQ::storeTrainingHours()
{
    const auto band = trainingHours.get();
    // A band that does not fit the record's 16 bits is never written.
    if (m_dependencies.user && band >= std::numeric_limits<std::int16_t>::min() &&
        band <= std::numeric_limits<std::int16_t>::max()) {
        m_dependencies.user->setHoursTraining(band);
    }
}

std::optional<std::string> PARQ::incompleteAnswer() const
{
    // The record stores an unset birth date as 0: the first instant of 1970 is no answer.
    if (VexloDomain::DateTexts::millisecondsSince1970(birthday.get()) == 0) {
        return "parq_missing_birthday";
    }
    if (m_dependencies.isAfterToday && m_dependencies.isAfterToday(birthday.get())) {
        return "parq_birthday_future";
    }
    if (gender.get() != 0 && gender.get() != 1) {
        return "parq_missing_gender";
    }
    // Checked in grams, the unit the record stores, whatever unit the measurement carries.
    if (!positiveAndFits<std::int32_t>(weight.get().converted(Foundation::Units::grams()).value)) {
        return "parq_missing_weight";
    }
    if (trainingHours.get() < 0 || trainingHours.get() > 4) {
        return "parq_missing_hours";
    }
    const auto watts = FTP.get().converted(Foundation::Units::watts()).value;
    // A fraction is allowed here, unlike for the heart rate: 0.5 W passes. The upper limit keeps
    // the later cast to float within range.
    if (!std::isfinite(watts) || watts <= 0 || watts > std::numeric_limits<float>::max()) {
        return "parq_missing_ftp";
    }
    if (!positiveAndFits<std::int16_t>(fcMax.get().value)) {
        return "parq_missing_fcmax";
    }
    return std::nullopt;
}

void PARQ::saveAnswers()
{
    // An unconfirmed questionnaire writes nothing and stays open.
    if (!isConfirmed.get() || !m_dependencies.user) {
        return;
    }
    if (auto missing = incompleteAnswer()) {
        missingAnswer = std::move(*missing);
        return;
    }
    missingAnswer = "";
    // Acceptance of the risks is recorded even when the rider is not logged in; the other answers
    // are written and sent for a logged-in rider.
    m_dependencies.user->setRisksAccepted(true);
    if (m_dependencies.user->logged()) {
        updateUser();
    }
    dismissed = true;
}

// Expects a user and answers that passed the completeness check, because the conversions below do
// no checking of their own.
void PARQ::updateUser()
{
    auto& user = *m_dependencies.user;
    VexloDomain::UserMapping::setDateOfBirth(user, birthday.get());
    user.setGender(gender.get());
    user.setFtp(static_cast<float>(FTP.get().converted(Foundation::Units::watts()).value));
    user.setFcMax(VexloProfile::wholeNumber(fcMax.get().value));
    user.setWeight(VexloProfile::wholeNumber(weight.get().converted(Foundation::Units::grams()).value));
    user.setMetricWeight(unitMass.get() == Foundation::Units::kilograms() ? 0 : 1);
    user.setHoursTraining(trainingHours.get());
    // The record is filled in before this call, so the update works on the new answers. The screen
    // closes without waiting for the result.
    if (m_dependencies.userService) {
        m_dependencies.userService->update(m_dependencies.context);
    }
}

void PARQ::dismissQuestionnaire()
{
    // Closing on page 2 does not go through a page change, so the band is stored here; otherwise
    // the last choice would be lost.
    if (currentPage.get() == 2) {
        storeTrainingHours();
    }
    dismissed = true;
}

void PARQ::toggleWeightSelector()
{
    presentModal = !presentModal.get();
}

VexloProfile::FTPField PARQ::ftpField()
{
    // The field is bound to this questionnaire's own figure, so edits reach the record when the
    // answers are saved.
    return VexloProfile::FTPField(VexloComponents::Binding<Foundation::Measurement>::to(FTP), m_dependencies.user);
}

} // namespace VexloQuestionnaire
