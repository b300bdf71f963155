#include "ClassPictures.h"

#include <algorithm>

#include <QPointer>

#include "Dispatch/DispatchQueue.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloCatalogue {

namespace {

QImage decoded(const VexloDomain::Picture& picture)
{
    QImage image;
    if (const auto* data = picture.data()) {
        (void)image.loadFromData(reinterpret_cast<const uchar*>(data->data()), int(data->size()));
    }
    return image;
}

} // namespace

ClassPictures::ClassPictures(MakeLoader makeLoader, std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                             int keep, QObject* parent)
    : QObject(parent), m_makeLoader(std::move(makeLoader)), m_backgroundContext(std::move(backgroundContext)),
      m_keep(std::max(1, keep))
{}

ClassPictures::~ClassPictures() = default;

QString ClassPictures::key(const QString& uuid, bool big)
{
    return uuid.toLower() + (big ? QStringLiteral("-big") : QStringLiteral("-small"));
}

QImage ClassPictures::image(const QString& key)
{
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd()) {
        return {};
    }
    m_recent.remove(key);
    m_recent.push_front(key);
    return *found;
}

std::optional<ClassPictures::Loading> ClassPictures::load(const QString& uuid, bool big)
{
    const auto parsed = VexloContainer::Uuid::parse(uuid.toStdString());
    if (!parsed || !m_makeLoader) {
        return std::nullopt;
    }
    Loading loading{m_makeLoader(*parsed), {}};
    if (!loading.loader) {
        return std::nullopt;
    }
    // The loader publishes on a later turn of the main queue; its first value is the empty one.
    loading.watch = loading.loader->image.publisher().sink(
        [self = QPointer(this), name = key(uuid, big)](const std::optional<VexloDomain::Picture::Bytes>& bytes) {
            if (bytes && self) {
                self->decodeAndKeep(name, VexloDomain::Picture::fromData(*bytes));
            }
        });
    loading.loader->fetch(*parsed, m_backgroundContext,
                          big ? VexloDomain::DownloadPhoto::SizeImage::big
                              : VexloDomain::DownloadPhoto::SizeImage::small);
    return loading;
}

void ClassPictures::store(const QString& key, const VexloDomain::Picture& picture)
{
    if (QImage image = decoded(picture); !image.isNull()) {
        keep(key, std::move(image));
    }
}

void ClassPictures::decodeAndKeep(const QString& key, VexloDomain::Picture picture)
{
    // Decoding a thumbnail takes milliseconds: on the shared pool, so a scroll that brings many
    // cells on screen at once never waits for it.
    Dispatch::DispatchQueue::global().async([self = QPointer(this), key, picture = std::move(picture)] {
        QImage image = decoded(picture);
        if (image.isNull()) {
            return;
        }
        Dispatch::DispatchQueue::main().async([self, key, image = std::move(image)]() mutable {
            if (self) {
                self->keep(key, std::move(image));
            }
        });
    });
}

void ClassPictures::keep(const QString& key, QImage image)
{
    m_images.insert(key, std::move(image));
    m_recent.remove(key);
    m_recent.push_front(key);
    while (int(m_recent.size()) > m_keep) {
        m_images.remove(m_recent.back());
        m_recent.pop_back();
    }
    emit pictureChanged(key);
}

} // namespace VexloCatalogue
