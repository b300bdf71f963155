#include "PARQScreenModel.h"

#include <utility>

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

PARQScreenModel::PARQScreenModel(std::shared_ptr<PARQ> viewModel, Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_main(main),
      m_birthdayCalendar(VexloComponents::Binding<Foundation::Date>::to(m_viewModel->birthday),
                         m_viewModel->objectWillChange, main),
      m_edge(main)
{
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    refresh();
}

PARQScreenModel::~PARQScreenModel() = default;

void PARQScreenModel::refresh()
{
    const auto& model = *m_viewModel;
    DispatchQt::QtEdge::assign(m_currentPage, static_cast<int>(model.currentPage.get()), this,
                               &PARQScreenModel::currentPageChanged);
    if (model.presentModal.get() != m_presentModal) {
        m_presentModal = model.presentModal.get();
        if (m_weightSelector) {
            m_weightSelector->deleteLater();
        }
        if (m_presentModal) {
            const std::weak_ptr<PARQ> weak = m_viewModel;
            m_weightSelector = new VexloProfile::WeightSelectorModel(
                model.weight.get(), model.unitMass.get(),
                Reactive::whileAlive(
                    weak,
                    [](PARQ& parq, const Foundation::Measurement& grams, const Foundation::Unit& unit) {
                        parq.weight = grams;
                        parq.unitMass = unit;
                    }),
                m_main, this);
        }
        emit presentModalChanged();
    }
    const auto sheet = toSheet(model.sheet.get());
    if (sheet != m_sheet) {
        m_sheet = sheet;
        if (sheet == Ftp) {
            m_ftpField.emplace(m_viewModel->ftpField());
        } else {
            m_ftpField.reset();
        }
        emit sheetChanged();
    }
    emit answersChanged();
    if (model.dismissed.get() && !m_dismissed) {
        m_dismissed = true;
        emit closeRequested();
    }
}

void PARQScreenModel::setCurrentPage(int page)
{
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

bool PARQScreenModel::isConfirmed() const
{
    return m_viewModel->isConfirmed.get();
}

void PARQScreenModel::setConfirmed(bool confirmed)
{
    m_viewModel->isConfirmed = confirmed;
}

QString PARQScreenModel::birthdayText() const
{
    return text(VexloDomain::DateTexts::mediumDateString(m_viewModel->birthday.get()));
}

int PARQScreenModel::gender() const
{
    return static_cast<int>(m_viewModel->gender.get());
}

void PARQScreenModel::setGender(int gender)
{
    m_viewModel->gender = gender;
}

int PARQScreenModel::trainingHours() const
{
    return static_cast<int>(m_viewModel->trainingHours.get());
}

void PARQScreenModel::setTrainingHours(int index)
{
    m_viewModel->trainingHours = index;
}

QString PARQScreenModel::weightText() const
{
    return text(ProfileTexts::weightRowText(m_viewModel->weight.get().value, m_viewModel->unitMass.get()));
}

QString PARQScreenModel::ftpRowText() const
{
    return text(ProfileTexts::ftpRowText(m_viewModel->FTP.get().value));
}

QString PARQScreenModel::fcMaxRowText() const
{
    return text(ProfileTexts::fcMaxRowText(m_viewModel->fcMax.get().value));
}

int PARQScreenModel::ftpWholeWatts() const
{
    return static_cast<int>(VexloProfile::FCMaxView::whole(m_viewModel->FTP.get()));
}

int PARQScreenModel::fcMaxWhole() const
{
    return static_cast<int>(VexloProfile::FCMaxView::whole(m_viewModel->fcMax.get()));
}

QString PARQScreenModel::missingAnswer() const
{
    return text(m_viewModel->missingAnswer.get());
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
    if (m_ftpField) {
        m_ftpField->appear();
    }
}

void PARQScreenModel::setFtpWholeWatts(int watts)
{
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
    emit birthdayCalendarChanged();
}

} // namespace VexloQuestionnaire
