#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Domain/DownloadPhoto.h"
#include "Domain/Picture.h"
#include "Reactive/AnyCancellable.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class Instructor;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDomain {
class InstructorService;
}

namespace VexloCatalogue {

/// The decoded pictures the catalogue's views show, by key: a class's thumbnail
/// ("<uuid>-small", "<uuid>-big") loaded through the domain's `DownloadPhoto` (picture cache,
/// else download), and any picture handed in (an instructor's avatar). Each view that lacks its
/// picture holds its own loader while it lives, so a picture that failed is asked for again
/// when a view comes on screen anew; a downloaded picture is decoded off the main thread.
/// Pictures come from the network at any size: each is decoded only as large as the view that
/// asks shows it (its device pixels, the picture cropped to fill them), and the most recently
/// used ones are kept decoded up to a number of bytes. Thread contract: main thread.
class ClassPictures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screens that show classes")

public:
    using MakeLoader = std::function<std::shared_ptr<VexloDomain::DownloadPhoto>(const VexloContainer::Uuid&)>;

    /// What the decoded pictures may hold at most, in bytes, when the maker does not say.
    static constexpr qsizetype kDefaultKeptBytes = qsizetype(64) * 1024 * 1024;
    /// A picture that would take more than this to decode, in megabytes, is refused.
    static constexpr int kAllocationLimitMegabytes = 128;
    /// The box a picture is decoded to cover when its view has no size yet.
    static constexpr QSize kUnsizedBox{640, 640};
    /// The largest box any view asks for: a window-wide picture on a large screen.
    static constexpr QSize kLargestBox{3840, 2160};

    /// `makeLoader` gives a new loader for a class (the application container's
    /// `getDownloadPhoto`); `backgroundContext` is where the class is looked up; `keptBytes`
    /// bounds the decoded pictures kept (the last one kept always stays).
    ClassPictures(MakeLoader makeLoader, std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                  qsizetype keptBytes = kDefaultKeptBytes, QObject* parent = nullptr);
    ~ClassPictures() override;

    [[nodiscard]] static QString key(const QString& uuid, bool big);
    /// The picture of `key`, or a null image while it is not there.
    [[nodiscard]] QImage image(const QString& key);
    /// Whether the kept picture of `key` serves a view of `shown` device pixels: it fills them,
    /// or it is the whole picture. False when none is kept.
    [[nodiscard]] bool covers(const QString& key, QSize shown) const;
    /// A loader at work for one view: the picture is kept here when it arrives. Dropping it
    /// drops the loader.
    struct Loading {
        std::shared_ptr<VexloDomain::DownloadPhoto> loader;
        Reactive::AnyCancellable watch;
    };
    /// Starts loading a class's thumbnail for a view of `shown` device pixels (empty: not laid
    /// out yet); none for a text that is no uuid.
    [[nodiscard]] std::optional<Loading> load(const QString& uuid, bool big, QSize shown = {});
    /// Keeps a picture under `key` (a downloaded one is decoded; a named one is ignored), for
    /// views of `shown` device pixels.
    void store(const QString& key, const VexloDomain::Picture& picture, QSize shown = {});
    /// Keeps `instructor`'s avatar under its key (`ClassHeaderFacts::avatarKeyOf`) once `service`
    /// has it (the program's logo when its download fails); nothing after this loader has gone.
    void loadAvatar(VexloDomain::InstructorService& service, const VexloContainer::Instructor& instructor);
    /// The bytes the kept pictures hold.
    [[nodiscard]] qsizetype keptBytes() const { return m_keptBytes; }

signals:
    void pictureChanged(const QString& key);

private:
    struct Kept {
        QImage image;
        /// Decoded at the picture's own size: no view gets more from decoding it again.
        bool whole = false;
    };
    /// As `store`, the decoding on the shared pool and the keeping on the main queue.
    void decodeAndKeep(const QString& key, VexloDomain::Picture picture, QSize shown);
    void keep(const QString& key, Kept kept);

    MakeLoader m_makeLoader;
    std::shared_ptr<VexloContainer::ObjectContext> m_backgroundContext;
    qsizetype m_keptLimit;
    qsizetype m_keptBytes = 0;
    QHash<QString, Kept> m_images;
    std::list<QString> m_recent;
};

} // namespace VexloCatalogue
