/*
 * Keeps a rider's names and round avatar ready for a header view. Names come from the user object,
 * read at construction and again whenever the live list of stored users reports a change. The
 * avatar takes a separate path: appear() starts the load, the loader publishes a picture,
 * showPicture() hands its bytes to the round cutter, and showAvatar() receives the finished
 * address.
 */
#include "ProfileHeaderModel.h"

#include <optional>
#include <utility>

#include "DispatchQt/PropertyUpdates.h"
#include "Domain/DownloadImage.h"
#include "Profile/ProfileTexts.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloProfile {

// m_edge is declared last and so destroyed first, before the members its callbacks use. User,
// loader and context may each be null.
ProfileHeaderModel::ProfileHeaderModel(std::shared_ptr<VexloContainer::User> user,
                                       std::shared_ptr<VexloDomain::DownloadImage> downloader,
                                       const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                       Dispatch::Scheduler& main, Dispatch::Scheduler& pool, QObject* parent)
    : QObject(parent), m_user(std::move(user)), m_downloader(std::move(downloader)),
      m_roundAvatar([this](const QUrl& address) { showAvatar(address); }, main, pool), m_edge(main)
{
    if (context) {
        // The list's current value is no change: only its re-runs after a save count.
        m_storedUsers = context->liveFetch(VexloContainer::User::fetchRequest());
        m_edge.refreshOn(m_storedUsers->publisher().dropFirst().map([](const auto&) { return Reactive::Void{}; }),
                         [this] { refresh(); });
    }
    // Fills the names at once, since the subscription above skips the list's current value.
    // Without a context this is the only reading.
    refresh();
    if (m_downloader) {
        // Cut round off the UI thread: the header's circle cannot clip its picture round.
        m_edge.follow<std::optional<VexloDomain::Picture>>(
            m_downloader->image.publisher(),
            [this](const std::optional<VexloDomain::Picture>& picture) { showPicture(picture); });
    }
}

ProfileHeaderModel::~ProfileHeaderModel() = default;

void ProfileHeaderModel::refresh()
{
    DispatchQt::PropertyUpdates updates(this);
    // Without a user the name is still built by fullName(), from two missing parts, so the format
    // stays in one place.
    updates.assign(m_fullName,
                   QString::fromStdString(m_user ? ProfileTexts::fullName(m_user->firstName(), m_user->surname())
                                                 : ProfileTexts::fullName(std::nullopt, std::nullopt)),
                   &ProfileHeaderModel::fullNameChanged);
    updates.assign(m_username, m_user ? QString::fromStdString(m_user->username().value_or("")) : QString(),
                   &ProfileHeaderModel::usernameChanged);
}

void ProfileHeaderModel::appear()
{
    // The address is read at each call, so a later showing loads whatever the user holds by then.
    if (m_user && m_downloader) {
        if (const auto address = m_user->avatarURL()) {
            m_downloader->load(*address);
        }
    }
}

void ProfileHeaderModel::showPicture(const std::optional<VexloDomain::Picture>& picture)
{
    // No picture is passed on as null rather than skipped, so the cutter hears of it too.
    m_roundAvatar.show(picture ? picture->data() : nullptr);
}

void ProfileHeaderModel::showAvatar(const QUrl& address)
{
    DispatchQt::QtEdge::assign(m_avatarSource, address.toString(), this, &ProfileHeaderModel::avatarSourceChanged);
}

} // namespace VexloProfile
