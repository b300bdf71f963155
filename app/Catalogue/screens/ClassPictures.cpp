#include "ClassPictures.h"

#include <algorithm>

#include "VexloContainer/ObjectContext.h"

namespace VexloCatalogue {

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

void ClassPictures::request(const QString& uuid, bool big)
{
    const auto name = key(uuid, big);
    if (m_images.contains(name) || m_loading.contains(name) || !m_makeLoader) {
        return;
    }
    const auto parsed = VexloContainer::Uuid::parse(uuid.toStdString());
    if (!parsed) {
        return;
    }
    auto loader = m_makeLoader(*parsed);
    if (!loader) {
        return;
    }
    auto& loading = m_loading[name];
    loading.loader = loader;
    // The loader publishes on a later turn of the main queue; its first value is the empty one.
    loading.watch =
        loader->image.publisher().sink([this, name](const std::optional<VexloDomain::Picture::Bytes>& bytes) {
            if (!bytes) {
                return;
            }
            store(name, VexloDomain::Picture::fromData(*bytes));
            // Not inside the loader's own delivery: its subscription ends a turn later.
            QMetaObject::invokeMethod(
                this, [this, name] { m_loading.erase(name); }, Qt::QueuedConnection);
        });
    loader->fetch(*parsed, m_backgroundContext,
                  big ? VexloDomain::DownloadPhoto::SizeImage::big : VexloDomain::DownloadPhoto::SizeImage::small);
}

void ClassPictures::store(const QString& key, const VexloDomain::Picture& picture)
{
    const auto* data = picture.data();
    if (!data) {
        return;
    }
    QImage decoded;
    if (!decoded.loadFromData(reinterpret_cast<const uchar*>(data->data()), int(data->size()))) {
        return;
    }
    keep(key, std::move(decoded));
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
