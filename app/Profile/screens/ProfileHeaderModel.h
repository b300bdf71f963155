#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtEdge.h"
#include "RoundPicture.h"

namespace VexloContainer {
class ObjectContext;
class User;
template <class Entity>
class LiveFetchResults;
} // namespace VexloContainer
namespace VexloDomain {
class DownloadImage;
class Picture;
} // namespace VexloDomain

namespace VexloProfile {

/// The profile's header on its own (over the settings column): the stored rider's full name and
/// user name, read again after each save of the stored riders in `context`, and the avatar the
/// loader brings, cut round off the UI thread ("logo" until then). Each showing has the loader
/// load the rider's avatar address; without one it loads nothing. It writes nothing.
/// Thread contract: main thread.
class ProfileHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings' container")
    /// The first name, one space, the surname (a missing one reads empty).
    Q_PROPERTY(QString fullName READ fullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString username READ username NOTIFY usernameChanged)
    /// The downloaded avatar as an image address; empty: the "logo" picture.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY avatarSourceChanged)

public:
    /// `downloader` loads the rider's avatar address; `context` is the store's main context.
    ProfileHeaderModel(std::shared_ptr<VexloContainer::User> user,
                       std::shared_ptr<VexloDomain::DownloadImage> downloader,
                       const std::shared_ptr<VexloContainer::ObjectContext>& context, Dispatch::Scheduler& main,
                       Dispatch::Scheduler& pool = Dispatch::DispatchQueue::global(), QObject* parent = nullptr);
    ~ProfileHeaderModel() override;

    [[nodiscard]] QString fullName() const { return m_fullName; }
    [[nodiscard]] QString username() const { return m_username; }
    [[nodiscard]] QString avatarSource() const { return m_avatarSource; }

    /// The header came on screen: the avatar's load starts (again).
    Q_INVOKABLE void appear();

signals:
    void fullNameChanged();
    void usernameChanged();
    void avatarSourceChanged();

private:
    /// The stored rider's names, read again.
    void refresh();
    void showPicture(const std::optional<VexloDomain::Picture>& picture);
    void showAvatar(const QUrl& address);

    std::shared_ptr<VexloContainer::User> m_user;
    std::shared_ptr<VexloDomain::DownloadImage> m_downloader;
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::User>> m_storedUsers;
    QString m_fullName;
    QString m_username;
    QString m_avatarSource;
    VexloComponents::RoundPicture m_roundAvatar;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloProfile
