#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "Components/SharingsPicker.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloComponents {

/// The share menu's Qt edge: its own share flag, the services it offers (as string-table keys,
/// in the menu's order) and the desktop's handlers: the clipboard for a copy, the browser for the
/// link and the mail program for a new mail (`QDesktopServices`). The QML component
/// `SharingsPicker` (module VexloComponents) shows it anchored to the item it lies behind.
/// Thread contract: GUI thread.
class SharingsPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that shares")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    /// Whether there is anything to share (the share button shows only then).
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QStringList serviceKeys READ serviceKeys NOTIFY serviceKeysChanged)

public:
    /// `mailSubject`: the new mail's subject (display-ready).
    SharingsPickerModel(std::vector<std::string> sharingItems, QString mailSubject, QObject* parent = nullptr);

    [[nodiscard]] bool isPresented() const { return m_presented; }
    [[nodiscard]] bool available() const { return m_available; }
    [[nodiscard]] QStringList serviceKeys() const { return m_serviceKeys; }
    [[nodiscard]] const SharingsPicker& picker() const { return m_picker; }
    void setSharingItems(std::vector<std::string> items);
    void setMailSubject(QString subject) { m_mailSubject = std::move(subject); }

    /// The share button: shows the menu.
    Q_INVOKABLE void present();
    /// The rider chose the service at `index` of serviceKeys: it goes to the desktop's handler.
    Q_INVOKABLE void choose(int index);
    /// The rider closed the menu without choosing.
    Q_INVOKABLE void dismiss();

signals:
    void isPresentedChanged();
    void availableChanged();
    void serviceKeysChanged();

private:
    /// The properties read again from the picker, each changed one announced once.
    void refresh();

    Reactive::ObservableObjectPublisher m_owner;
    Reactive::Published<bool> m_isPresented{m_owner, false};
    SharingsPicker m_picker;
    QString m_mailSubject;
    bool m_presented = false;
    bool m_available = false;
    QStringList m_serviceKeys;
};

} // namespace VexloComponents
