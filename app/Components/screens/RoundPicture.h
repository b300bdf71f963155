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

/// The centred square of the picture in `bytes`, decoded to `side` pixels a side (or to its own
/// side when that is smaller: a picture is never enlarged). Only what is shown is kept: a format
/// that can decode at a smaller scale (JPEG) never makes the whole picture. A null image when
/// the bytes are no picture or `side` is not positive.
[[nodiscard]] QImage decodedSquare(std::string_view bytes, int side);

/// A downloaded avatar's bytes decoded to `side` pixels a side (as `decodedSquare`) and cut round
/// (as `roundPicture`), as a PNG data address an image view shows; empty when the bytes are no
/// picture.
[[nodiscard]] QUrl roundPictureAddress(std::string_view bytes, int side);

/// Makes the round address of a view's avatar off the UI thread: the bytes are decoded to the
/// view's size, cut and encoded (as `roundPictureAddress`) on `pool`, and the address is handed
/// to `deliver` on `main`. The view draws the avatar `shownSide` points a side; it is decoded to
/// that many pixels times the largest device pixel ratio among the screens, so it stays sharp on
/// any of them. Only the latest picture asked for is delivered: an earlier one still on its way
/// is dropped, as is everything once the maker is gone or `cancel` ran.
/// Thread contract: main thread; `deliver` runs on `main`. `main` and `pool` outlive the work
/// they were given (the program's main and global queues do).
class RoundPicture {
public:
    using Deliver = std::function<void(const QUrl& address)>;

    /// The profile header's circle: the largest avatar a view draws.
    static constexpr int largestShownSide = 56;

    RoundPicture(Deliver deliver, Dispatch::Scheduler& main,
                 Dispatch::Scheduler& pool = Dispatch::DispatchQueue::global(), int shownSide = largestShownSide);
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
    int m_shownSide;
};

} // namespace VexloComponents
