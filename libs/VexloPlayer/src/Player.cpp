#include "VexloPlayer/Player.h"

#include <utility>

namespace VexloPlayer {

Player::~Player()
{
    // A seek still pending when the player goes away is cut short: its completion still runs once.
    if (m_pendingSeek) {
        auto completion = std::exchange(m_pendingSeek, {});
        completion(false);
    }
}

void Player::seek(MediaTime time, SeekCompletion completion)
{
    // Install the new seek before running the old completion, so a completion that seeks again
    // finds a consistent state.
    auto previous = std::exchange(m_pendingSeek, completion ? std::move(completion) : SeekCompletion{[](bool) {}});
    startSeek(time);
    if (previous) {
        previous(false);
    }
}

void Player::completeSeek(bool finished)
{
    if (!m_pendingSeek) {
        return;
    }
    auto completion = std::exchange(m_pendingSeek, {});
    completion(finished);
}

} // namespace VexloPlayer
