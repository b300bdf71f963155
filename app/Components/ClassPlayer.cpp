/*
 * Decides what follows when a rider asks to play a class: a sheet, a question about devices, or a
 * scheduled hand-off of the item. `play` runs its checks in order and either starts the class or
 * parks it in `m_question`, which `answer` takes up later. The outcomes of `play`, `answer` and
 * `startChecked` pass through `decided`, which updates the published properties before returning
 * them.
 */
#include "Components/ClassPlayer.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "VexloContainer/MediaItem.h"

namespace VexloComponents {

ClassPlayer::ClassPlayer(Dispatch::Scheduler& main, Rider rider, HandOff handOff)
    : m_main(&main), m_rider(std::move(rider)), m_handOff(std::move(handOff))
{}

bool ClassPlayer::isRidable(const MediaItemAndAnalytics& item)
{
    const auto video = item.selected ? item.selected->videoUrl() : std::nullopt;
    return video && !video->empty();
}

ClassPlayer::Decision ClassPlayer::play(MediaItemAndAnalytics item, Dispatch::Duration delay)
{
    // A new request drops a question still open, so a late answer cannot start the earlier class.
    m_question.reset();
    if (!item.selected) {
        return decided(Decision::none);
    }
    // Missing callbacks count in opposite ways: without this one the profile passes as complete,
    // without `anyDeviceConnected` no device passes as connected.
    if (m_rider.isProfileIncomplete && m_rider.isProfileIncomplete()) {
        return decided(Decision::questionnaire);
    }
    if (!m_rider.anyDeviceConnected || !m_rider.anyDeviceConnected()) {
        m_question = Question{std::move(item), delay};
        return decided(Decision::askAboutDevices);
    }
    return decided(start(std::move(item), delay));
}

ClassPlayer::Decision ClassPlayer::answer(Answer answer)
{
    // Taking the question out makes an answer count once; a second one finds nothing and gives
    // `Decision::none`.
    auto question = std::exchange(m_question, std::nullopt);
    if (!question) {
        return decided(Decision::none);
    }
    switch (answer) {
    case Answer::startWithoutDevice:
        return decided(start(std::move(question->item), question->delay));
    case Answer::goToDevices:
        return decided(Decision::deviceList);
    case Answer::notNow:
        break;
    }
    return decided(Decision::none);
}

void ClassPlayer::showSheet(std::optional<Sheet> sheet)
{
    if (shownSheet.get() != sheet) {
        shownSheet = sheet;
    }
}

// Drops the open question but leaves a start that is already scheduled to run; `cancelStart` is
// the call that stops it.
void ClassPlayer::leave()
{
    m_question.reset();
    if (askingDeviceNotConnected.get()) {
        askingDeviceNotConnected = false;
    }
}

ClassPlayer::Decision ClassPlayer::decided(Decision decision)
{
    // Each property is written only when it changes: a screen's edge hears one change per answer.
    const bool asking = decision == Decision::askAboutDevices;
    if (askingDeviceNotConnected.get() != asking) {
        askingDeviceNotConnected = asking;
    }
    // Only these two decisions touch the sheet; the others leave the one shown as it is.
    if (decision == Decision::questionnaire) {
        showSheet(Sheet::parq);
    } else if (decision == Decision::deviceList) {
        showSheet(Sheet::listDevices);
    }
    return decision;
}

void ClassPlayer::cancelStart()
{
    // The scheduled step does not clear `m_pending` when it runs, so a value here may belong to a
    // start that has already happened.
    if (m_pending) {
        std::exchange(m_pending, std::nullopt)->cancel();
    }
}

// Goes straight to `start`, past the questionnaire and device checks of `play`, so the caller must
// have settled those.
ClassPlayer::Decision ClassPlayer::startChecked(MediaItemAndAnalytics item, Dispatch::Duration delay)
{
    return decided(start(std::move(item), delay));
}

ClassPlayer::Decision ClassPlayer::start(MediaItemAndAnalytics item, Dispatch::Duration delay)
{
    // Read when the rider's yes is given: a question answered later sees the class as it is then.
    if (!isRidable(item)) {
        return Decision::notRidableYet;
    }
    // At most one start is pending, and the newer request wins. An item that is not ridable
    // returned above, leaving an earlier start in place.
    cancelStart();
    // The scheduled step holds its own hand-off: the screen (and this player) may be gone by then.
    m_pending = m_main->schedule(delay, [handOff = m_handOff, item = std::move(item)] {
        if (handOff) {
            handOff(item);
        }
    });
    return Decision::start;
}

} // namespace VexloComponents
