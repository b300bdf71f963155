/*
 * Connects the share menu in QML to a SharingsPicker and carries out the chosen service on the
 * desktop. The picker and this class share one presentation flag through a binding, while QML
 * reads cached copies of the flag and the service keys. Each method that changes the flag or the
 * items therefore ends in refresh, which brings the copies up to date and emits the signals.
 */
#include "SharingsPickerModel.h"

#include <utility>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloComponents {

namespace {

const char* keyOf(SharingsPicker::Service service)
{
    switch (service) {
    case SharingsPicker::Service::copy:
        return "share_copy_link";
    case SharingsPicker::Service::openInBrowser:
        return "share_open_in_browser";
    case SharingsPicker::Service::mail:
        return "share_mail";
    }
    return "";
}

} // namespace

// The binding refers to m_isPresented, which is declared before m_picker and so is already
// constructed here.
SharingsPickerModel::SharingsPickerModel(std::vector<std::string> sharingItems, QString mailSubject, QObject* parent)
    : QObject(parent), m_picker(Binding<bool>::to(m_isPresented), std::move(sharingItems)),
      m_mailSubject(std::move(mailSubject))
{
    refresh();
}

void SharingsPickerModel::refresh()
{
    QStringList keys;
    for (const auto service : m_picker.services()) {
        keys.append(QString::fromLatin1(keyOf(service)));
    }
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_presented, m_isPresented.get(), &SharingsPickerModel::isPresentedChanged);
    // This must come before the next assignment, which moves the keys away.
    updates.assign(m_available, !keys.isEmpty(), &SharingsPickerModel::availableChanged);
    updates.assign(m_serviceKeys, std::move(keys), &SharingsPickerModel::serviceKeysChanged);
}

void SharingsPickerModel::setSharingItems(std::vector<std::string> items)
{
    // Equal items return without touching the picker or the properties.
    if (items != m_picker.sharingItems()) {
        m_picker.setSharingItems(std::move(items));
        refresh();
    }
}

void SharingsPickerModel::present()
{
    if (!m_isPresented.get()) {
        m_isPresented = true;
        refresh();
    }
}

void SharingsPickerModel::choose(int index)
{
    const auto services = m_picker.services();
    // The index comes from QML and is checked against a fresh list: with three services 0 to 2
    // pass and 3 is ignored, as is a choice while the menu is closed.
    if (index < 0 || static_cast<std::size_t>(index) >= services.size() || !m_isPresented.get()) {
        return;
    }
    const auto service = services[static_cast<std::size_t>(index)];
    switch (service) {
    case SharingsPicker::Service::copy:
        if (auto* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(QString::fromStdString(m_picker.text()));
        }
        break;
    case SharingsPicker::Service::openInBrowser:
        QDesktopServices::openUrl(QUrl(QString::fromStdString(m_picker.link().value_or(""))));
        break;
    case SharingsPicker::Service::mail:
        // The draft address is parsed strictly, so a malformed one gives an invalid URL where the
        // tolerant mode would try to repair it.
        QDesktopServices::openUrl(
            QUrl(QString::fromStdString(m_picker.mailDraftAddress(m_mailSubject.toStdString())), QUrl::StrictMode));
        break;
    }
    // The picker hears of the choice after the handler has run; refresh then reads the shared flag
    // again.
    m_picker.didChoose(service);
    refresh();
}

void SharingsPickerModel::dismiss()
{
    // Closing a menu that is not open does nothing, so the picker is told of a dismissal once per
    // presentation.
    if (m_isPresented.get()) {
        m_picker.didChoose(std::nullopt);
        refresh();
    }
}

} // namespace VexloComponents
