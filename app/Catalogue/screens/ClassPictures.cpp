#include "ClassPictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPointer>

#include "ClassHeaderFacts.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/InstructorService.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloCatalogue {

namespace {

/// The size that crops to fill `box` with the aspect of `source` kept, never larger than
/// `source`; `source` itself when it is no larger.
QSize coverSize(QSize source, QSize box)
{
    const double scale = std::max(double(box.width()) / source.width(), double(box.height()) / source.height());
    if (scale >= 1) {
        return source;
    }
    return {std::max(1, int(std::ceil(source.width() * scale))), std::max(1, int(std::ceil(source.height() * scale)))};
}

QSize boxFor(QSize shown)
{
    return shown.isEmpty() ? ClassPictures::kUnsizedBox : shown.boundedTo(ClassPictures::kLargestBox);
}

/// The picture decoded to fill a view of `shown` device pixels, under the allocation limit;
/// none for bytes that are no picture or too large to decode.
std::optional<std::pair<QImage, bool>> decoded(const VexloDomain::Picture& picture, QSize shown)
{
    const auto* data = picture.data();
    if (data == nullptr || data->empty()) {
        return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromRawData(data->data(), qsizetype(data->size()));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&buffer);
    reader.setAllocationLimit(ClassPictures::kAllocationLimitMegabytes);
    const QSize source = reader.size();
    bool whole = true;
    if (source.isValid() && !source.isEmpty()) {
        if (const QSize scaled = coverSize(source, boxFor(shown)); scaled != source) {
            reader.setScaledSize(scaled);
            whole = false;
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return std::pair(std::move(image), whole);
}

} // namespace

ClassPictures::ClassPictures(MakeLoader makeLoader, std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                             qsizetype keptBytes, QObject* parent)
    : QObject(parent), m_makeLoader(std::move(makeLoader)), m_backgroundContext(std::move(backgroundContext)),
      m_keptLimit(std::max<qsizetype>(1, keptBytes))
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
    return found->image;
}

bool ClassPictures::covers(const QString& key, QSize shown) const
{
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd()) {
        return false;
    }
    if (found->whole) {
        return true;
    }
    // A reduced picture fills its view when it is at least as large as the view both ways.
    const QSize box = boxFor(shown);
    return found->image.width() >= box.width() && found->image.height() >= box.height();
}

std::optional<ClassPictures::Loading> ClassPictures::load(const QString& uuid, bool big, QSize shown)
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
        [self = QPointer(this), name = key(uuid, big), shown](const std::optional<VexloDomain::Picture::Bytes>& bytes) {
            if (bytes && self) {
                self->decodeAndKeep(name, VexloDomain::Picture::fromData(*bytes), shown);
            }
        });
    loading.loader->fetch(*parsed, m_backgroundContext,
                          big ? VexloDomain::DownloadPhoto::SizeImage::big
                              : VexloDomain::DownloadPhoto::SizeImage::small);
    return loading;
}

void ClassPictures::store(const QString& key, const VexloDomain::Picture& picture, QSize shown)
{
    if (auto image = decoded(picture, shown)) {
        keep(key, {std::move(image->first), image->second});
    }
}

void ClassPictures::loadAvatar(VexloDomain::InstructorService& service, const VexloContainer::Instructor& instructor)
{
    service.downloadAvatar(instructor, "logo",
                           [pictures = QPointer<ClassPictures>(this),
                            key = VexloComponents::ClassHeaderFacts::avatarKeyOf(instructor)](const auto& picture) {
                               if (pictures) {
                                   pictures->store(key, picture);
                               }
                           });
}

void ClassPictures::decodeAndKeep(const QString& key, VexloDomain::Picture picture, QSize shown)
{
    // Decoding a thumbnail takes milliseconds: on the shared pool, so a scroll that brings many
    // cells on screen at once never waits for it.
    Dispatch::DispatchQueue::global().async([self = QPointer(this), key, picture = std::move(picture), shown] {
        auto image = decoded(picture, shown);
        if (!image) {
            return;
        }
        Dispatch::DispatchQueue::main().async(
            [self, key, kept = Kept{std::move(image->first), image->second}]() mutable {
                if (self) {
                    self->keep(key, std::move(kept));
                }
            });
    });
}

void ClassPictures::keep(const QString& key, Kept kept)
{
    if (const auto found = m_images.constFind(key); found != m_images.constEnd()) {
        // A smaller decoding for a smaller view never replaces a larger one a larger view needs.
        const QSize held = found->image.size();
        if (!kept.whole && held.width() >= kept.image.width() && held.height() >= kept.image.height()) {
            m_recent.remove(key);
            m_recent.push_front(key);
            return;
        }
        m_keptBytes -= found->image.sizeInBytes();
    }
    m_keptBytes += kept.image.sizeInBytes();
    m_images.insert(key, std::move(kept));
    m_recent.remove(key);
    m_recent.push_front(key);
    while (m_keptBytes > m_keptLimit && m_recent.size() > 1) {
        const auto oldest = m_images.constFind(m_recent.back());
        if (oldest != m_images.constEnd()) {
            m_keptBytes -= oldest->image.sizeInBytes();
            m_images.erase(oldest);
        }
        m_recent.pop_back();
    }
    emit pictureChanged(key);
}

} // namespace VexloCatalogue
