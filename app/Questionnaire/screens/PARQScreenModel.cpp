/*
 * Shows the questionnaire's published answers as cached Qt properties and carries the view's edits
 * back to it. The setters write only the view model; the cached members change in refresh(), which
 * the edge runs on the main scheduler after a change is announced, so a getter can still give the
 * old value right after a setter. refresh() also makes and drops the helpers that live only as
 * long as a sheet: the weight selector and the FTP field. The birthday picker stands apart, made
 * on request and announced by hand.
 */
#include "PARQScreenModel.h"

#include <utility>

#include "DispatchQt/PropertyUpdates.h"
#include "Domain/DateTexts.h"
#include "Profile/FCMaxView.h"
#include "Profile/ProfileTexts.h"
#include "Questionnaire/PARQ.h"
#include "Reactive/WhileAlive.h"

namespace VexloQuestionnaire {

using VexloProfile::ProfileSheets;
namespace ProfileTexts = VexloProfile::ProfileTexts;

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// An empty optional equals neither value, so it falls through to NoSheet without a check of its
// own.
PARQScreenModel::Sheet toSheet(const std::optional<ProfileSheets>& sheet)
{
    if (sheet == ProfileSheets::ftp) {
        return PARQScreenModel::Ftp;
    }
    if (sheet == ProfileSheets::fcMax) {
        return PARQScreenModel::FcMax;
    }
    return PARQScreenModel::NoSheet;
}

} // namespace

// The initialisers read m_viewModel because the parameter has already been moved from; this relies
// on m_viewModel being declared before the calendar.
PARQScreenModel::PARQScreenModel(std::shared_ptr<PARQ> viewModel, Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_main(main),
      m_birthdayCalendar(VexloComponents::Binding<Foundation::Date>::to(m_viewModel->birthday),
                         m_viewModel->objectWillChange, main),
      m_edge(main)
{
    // The callback holds a bare this. m_edge is the last member and so is destroyed first, while
    // everything refresh() touches still exists.
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    refresh();
}

PARQScreenModel::~PARQScreenModel() = default;

void PARQScreenModel::refresh()
{
    const auto& model = *m_viewModel;
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_currentPage, static_cast<int>(model.currentPage.get()), &PARQScreenModel::currentPageChanged);
    // The selector is rebuilt only when the flag flips, so another answer changing leaves an open
    // one and its pick alone. It starts from the weight and unit of that moment.
    if (updates.assign(m_presentModal, model.presentModal.get(), &PARQScreenModel::presentModalChanged)) {
        if (m_weightSelector) {
            // Deletion waits for the event loop, so the old selector outlives the assignment below
            // that replaces it for the view.
            m_weightSelector->deleteLater();
        }
        QPointer<VexloProfile::WeightSelectorModel> selector;
        if (m_presentModal) {
            // Held weakly, so a selector awaiting deletion does not keep the questionnaire alive.
            const std::weak_ptr<PARQ> weak = m_viewModel;
            selector = new VexloProfile::WeightSelectorModel(
                model.weight.get(), model.unitMass.get(),
                Reactive::whileAlive(
                    weak,
                    [](PARQ& parq, const Foundation::Measurement& grams, const Foundation::Unit& unit) {
                        parq.weight = grams;
                        parq.unitMass = unit;
                    }),
                m_main, this);
        }
        updates.assign(m_weightSelector, selector, &PARQScreenModel::weightSelectorChanged);
    }
    const auto sheet = toSheet(model.sheet.get());
    // Each opening of the FTP sheet gets a new field; closing it or changing to the heart-rate
    // sheet drops it.
    if (updates.assign(m_sheet, sheet, &PARQScreenModel::sheetChanged)) {
        if (sheet == Ftp) {
            m_ftpField.emplace(m_viewModel->ftpField());
        } else {
            m_ftpField.reset();
        }
    }
    updates.assign(m_isConfirmed, model.isConfirmed.get(), &PARQScreenModel::isConfirmedChanged);
    updates.assign(m_birthdayText, text(VexloDomain::DateTexts::mediumDateString(model.birthday.get())),
                   &PARQScreenModel::birthdayTextChanged);
    updates.assign(m_gender, static_cast<int>(model.gender.get()), &PARQScreenModel::genderChanged);
    updates.assign(m_trainingHours, static_cast<int>(model.trainingHours.get()),
                   &PARQScreenModel::trainingHoursChanged);
    updates.assign(m_weightText, text(ProfileTexts::weightRowText(model.weight.get().value, model.unitMass.get())),
                   &PARQScreenModel::weightTextChanged);
    updates.assign(m_ftpRowText, text(ProfileTexts::ftpRowText(model.FTP.get().value)),
                   &PARQScreenModel::ftpRowTextChanged);
    updates.assign(m_fcMaxRowText, text(ProfileTexts::fcMaxRowText(model.fcMax.get().value)),
                   &PARQScreenModel::fcMaxRowTextChanged);
    updates.assign(m_ftpWholeWatts, static_cast<int>(VexloProfile::FCMaxView::whole(model.FTP.get())),
                   &PARQScreenModel::ftpWholeWattsChanged);
    updates.assign(m_fcMaxWhole, static_cast<int>(VexloProfile::FCMaxView::whole(model.fcMax.get())),
                   &PARQScreenModel::fcMaxWholeChanged);
    updates.assign(m_missingAnswer, text(model.missingAnswer.get()), &PARQScreenModel::missingAnswerChanged);
    // dismissed stays true through later refreshes; the latch keeps closeRequested to one emission
    // for this screen model.
    if (model.dismissed.get() && !m_dismissed) {
        m_dismissed = true;
        emit closeRequested();
    }
}

void PARQScreenModel::setCurrentPage(int page)
{
    // There is no range check here: the view model holds the page within 0 to 4, so asking for 5
    // on page 4 stays on 4. Its call also stores the weekly band on leaving page 2, which writing
    // currentPage directly would skip.
    m_viewModel->setCurrentPage(page);
}

QVariantList PARQScreenModel::pageControlElements()
{
    QVariantList list;
    for (const auto page : PARQ::pageControlElements()) {
        list.push_back(static_cast<int>(page));
    }
    return list;
}

bool PARQScreenModel::showClose() const
{
    return m_viewModel->showClose();
}

bool PARQScreenModel::showVideo() const
{
    return m_viewModel->showVideo();
}

bool PARQScreenModel::showLogout() const
{
    return m_viewModel->showLogout();
}

void PARQScreenModel::setConfirmed(bool confirmed)
{
    m_viewModel->isConfirmed = confirmed;
}

void PARQScreenModel::setGender(int gender)
{
    m_viewModel->gender = gender;
}

void PARQScreenModel::setTrainingHours(int index)
{
    m_viewModel->trainingHours = index;
}

void PARQScreenModel::appear()
{
    m_viewModel->loadUserData();
}

void PARQScreenModel::nextPage()
{
    m_viewModel->nextPage();
}

void PARQScreenModel::toggleWeightSelector()
{
    m_viewModel->toggleWeightSelector();
}

void PARQScreenModel::weightSelectorClosed()
{
    // Save first: once presentModal is false, the next refresh drops the selector and its pick
    // with it. If it is already gone, there is nothing to save.
    if (m_weightSelector) {
        m_weightSelector->saveSelection();
    }
    if (m_viewModel->presentModal.get()) {
        m_viewModel->presentModal = false;
    }
}

void PARQScreenModel::showSheet(Sheet sheet)
{
    m_viewModel->sheet = sheet == Ftp     ? std::optional(ProfileSheets::ftp)
                         : sheet == FcMax ? std::optional(ProfileSheets::fcMax)
                                          : std::nullopt;
}

void PARQScreenModel::sheetClosed()
{
    if (m_viewModel->sheet.get()) {
        m_viewModel->sheet = std::nullopt;
    }
}

void PARQScreenModel::ftpAppeared()
{
    // The field exists only after the refresh that showed the FTP sheet; at other times the call
    // does nothing.
    if (m_ftpField) {
        m_ftpField->appear();
    }
}

void PARQScreenModel::setFtpWholeWatts(int watts)
{
    // Changing a copy keeps the unit and replaces just the number: 250.5 W set to 251 becomes 251
    // W.
    auto value = m_viewModel->FTP.get();
    value.value = watts;
    m_viewModel->FTP = value;
}

void PARQScreenModel::setFcMaxWhole(int beatsPerMinute)
{
    m_viewModel->fcMax = VexloProfile::FCMaxView::measurement(beatsPerMinute);
}

void PARQScreenModel::save()
{
    m_viewModel->saveAnswers();
}

void PARQScreenModel::close()
{
    m_viewModel->dismissQuestionnaire();
}

void PARQScreenModel::openBirthdayCalendar()
{
    m_birthdayCalendar.open();
    // The picker is not among the published answers, so refresh() would not announce it; the
    // signal follows open() so that the view reads the new one.
    emit birthdayCalendarChanged();
}

} // namespace VexloQuestionnaire
