#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Domain/DownloadPhoto.h"
#include "Domain/Picture.h"
#include "Reactive/AnyCancellable.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class ObjectContext;
}

namespace VexloCatalogue {

/// The decoded pictures the catalogue's views show, by key: a class's thumbnail
/// ("<uuid>-small", "<uuid>-big") loaded through the domain's `DownloadPhoto` (picture cache,
/// else download), and any picture handed in (an instructor's avatar). Each view that lacks its
/// picture holds its own loader while it lives, so a picture that failed is asked for again
/// when a view comes on screen anew; a downloaded picture is decoded off the main thread. Only the
/// most recently used pictures are kept decoded. Thread contract: main thread.
class ClassPictures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screens that show classes")

public:
    using MakeLoader = std::function<std::shared_ptr<VexloDomain::DownloadPhoto>(const VexloContainer::Uuid&)>;

    /// `makeLoader` gives a new loader for a class (the application container's
    /// `getDownloadPhoto`); `backgroundContext` is where the class is looked up.
    ClassPictures(MakeLoader makeLoader, std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                  int keep = 240, QObject* parent = nullptr);
    ~ClassPictures() override;

    [[nodiscard]] static QString key(const QString& uuid, bool big);
    /// The picture of `key`, or a null image while it is not there.
    [[nodiscard]] QImage image(const QString& key);
    /// A loader at work for one view: the picture is kept here when it arrives. Dropping it
    /// drops the loader.
    struct Loading {
        std::shared_ptr<VexloDomain::DownloadPhoto> loader;
        Reactive::AnyCancellable watch;
    };
    /// Starts loading a class's thumbnail; none for a text that is no uuid.
    [[nodiscard]] std::optional<Loading> load(const QString& uuid, bool big);
    /// Keeps a picture under `key` (a downloaded one is decoded; a named one is ignored).
    void store(const QString& key, const VexloDomain::Picture& picture);

signals:
    void pictureChanged(const QString& key);

private:
    /// As `store`, the decoding on the shared pool and the keeping on the main queue.
    void decodeAndKeep(const QString& key, VexloDomain::Picture picture);
    void keep(const QString& key, QImage image);

    MakeLoader m_makeLoader;
    std::shared_ptr<VexloContainer::ObjectContext> m_backgroundContext;
    int m_keep;
    QHash<QString, QImage> m_images;
    std::list<QString> m_recent;
};

} // namespace VexloCatalogue
