#pragma once

#include <concepts>
#include <cstdint>

namespace VexloWorkout {

/// How the workout reads a training block: its power zone index (0 is zone 1), its start and
/// end (seconds from the start of the class), its kind, and its heart-rate (% of the maximum
/// heart rate), power (% of FTP) and cadence (rpm, 0 when the class gives none) ranges. The
/// store's `VexloContainer::InfoBlock` satisfies it, and so does `InfoBlockValue`.
template <class T>
concept InfoBlockType = requires(const T& block)
{
    {
        block.zoneValue()
        } -> std::convertible_to<std::int64_t>;
    {
        block.startSeconds()
        } -> std::convertible_to<float>;
    {
        block.endSeconds()
        } -> std::convertible_to<float>;
    {
        block.typeOfBlock()
        } -> std::convertible_to<std::int64_t>;
    {
        block.pulseMin()
        } -> std::convertible_to<float>;
    {
        block.pulseMax()
        } -> std::convertible_to<float>;
    {
        block.powerMin()
        } -> std::convertible_to<float>;
    {
        block.powerMax()
        } -> std::convertible_to<float>;
    {
        block.cadenceMin()
        } -> std::convertible_to<float>;
    {
        block.cadenceMax()
        } -> std::convertible_to<float>;
};

/// A training block copied out of the store, so the workout can hold and read it on the main
/// thread while the stored block stays with its own context. A plain value; any thread.
class InfoBlockValue {
public:
    struct Fields {
        std::int64_t zoneValue = 0;
        float startSeconds = 0;
        float endSeconds = 0;
        std::int64_t typeOfBlock = 0;
        float pulseMin = 0;
        float pulseMax = 0;
        float powerMin = 0;
        float powerMax = 0;
        float cadenceMin = 0;
        float cadenceMax = 0;
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    constexpr InfoBlockValue() = default;
    constexpr explicit InfoBlockValue(const Fields& fields) : m_fields(fields) {}

    /// A copy of any block; for a stored block, call it on that block's context queue.
    template <InfoBlockType Block>
    [[nodiscard]] static InfoBlockValue of(const Block& block)
    {
        return InfoBlockValue(Fields{static_cast<std::int64_t>(block.zoneValue()), block.startSeconds(),
                                     block.endSeconds(), static_cast<std::int64_t>(block.typeOfBlock()),
                                     block.pulseMin(), block.pulseMax(), block.powerMin(), block.powerMax(),
                                     block.cadenceMin(), block.cadenceMax()});
    }

    [[nodiscard]] constexpr std::int64_t zoneValue() const { return m_fields.zoneValue; }
    [[nodiscard]] constexpr float startSeconds() const { return m_fields.startSeconds; }
    [[nodiscard]] constexpr float endSeconds() const { return m_fields.endSeconds; }
    [[nodiscard]] constexpr std::int64_t typeOfBlock() const { return m_fields.typeOfBlock; }
    [[nodiscard]] constexpr float pulseMin() const { return m_fields.pulseMin; }
    [[nodiscard]] constexpr float pulseMax() const { return m_fields.pulseMax; }
    [[nodiscard]] constexpr float powerMin() const { return m_fields.powerMin; }
    [[nodiscard]] constexpr float powerMax() const { return m_fields.powerMax; }
    [[nodiscard]] constexpr float cadenceMin() const { return m_fields.cadenceMin; }
    [[nodiscard]] constexpr float cadenceMax() const { return m_fields.cadenceMax; }

    friend bool operator==(const InfoBlockValue&, const InfoBlockValue&) = default;

private:
    Fields m_fields;
};

static_assert(InfoBlockType<InfoBlockValue>);

} // namespace VexloWorkout
