#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QImage>
#include <QUrl>

#include "Dispatch/DispatchQueue.h"

namespace VexloComponents {

/// An avatar as views draw it round: the largest centred square of `picture`, with everything
/// outside its inscribed circle transparent (the circle's edge smoothed). Views cannot cut an
/// image round themselves (a clipping item clips to its square bounds), so the round picture is
/// made here, where the picture reaches the view. A null picture gives a null image.
/// Thread contract: any thread (a plain function of its argument).
[[nodiscard]] QImage roundPicture(const QImage& picture);

/// A downloaded avatar's bytes cut round (as `roundPicture`), as a PNG data address an image view
/// shows; empty when the bytes are no picture.
[[nodiscard]] QUrl roundPictureAddress(std::string_view bytes);

/// Makes the round address of a view's avatar off the UI thread: the bytes are decoded, cut and
/// encoded (as `roundPictureAddress`) on `pool`, and the address is handed to `deliver` on
/// `main`. Only the latest picture asked for is delivered: an earlier one still on its way is
/// dropped, as is everything once the maker is gone or `cancel` ran.
/// Thread contract: main thread; `deliver` runs on `main`. `main` and `pool` outlive the work
/// they were given (the program's main and global queues do).
class RoundPicture {
public:
    using Deliver = std::function<void(const QUrl& address)>;

    RoundPicture(Deliver deliver, Dispatch::Scheduler& main,
                 Dispatch::Scheduler& pool = Dispatch::DispatchQueue::global());
    ~RoundPicture();
    RoundPicture(const RoundPicture&) = delete;
    RoundPicture& operator=(const RoundPicture&) = delete;

    /// Starts making the address of `bytes`, in place of any earlier one.
    void make(std::string bytes);
    /// As `make` for a picture's bytes; none (no picture, or one the program names) drops the one
    /// on its way and delivers the empty address at once.
    void show(const std::string* bytes);
    /// Drops the picture on its way, if any.
    void cancel();

private:
    /// The number of the latest request, shared with the pool (which skips work already stale)
    /// and with the deliveries on the main queue.
    std::shared_ptr<std::atomic<std::uint64_t>> m_latest;
    /// Held weakly by the deliveries: gone with the maker.
    std::shared_ptr<Deliver> m_deliver;
    Dispatch::Scheduler& m_main;
    Dispatch::Scheduler& m_pool;
};

} // namespace VexloComponents
