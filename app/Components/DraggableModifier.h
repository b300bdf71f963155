#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace VexloComponents {

/// The drag of a view along one axis: while the pointer moves the view follows it along
/// `direction`; on release, more than 250 points downwards throws the view 1024 points away along
/// its axis and runs `action` on the main queue 0.3 s later; any shorter pull puts it back.
/// The downward component decides for both directions. Thread contract: main thread only; the
/// action runs on the main queue and keeps its own copy, so it runs even if the modifier is gone.
class DraggableModifier {
public:
    enum class Direction : std::uint8_t { vertical, horizontal };

    /// Width and height in points; downwards and rightwards are positive.
    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    /// The pointer must move this far before the drag starts.
    static constexpr double minimumDistance = 10;
    /// A release strictly beyond this many points downwards throws the view.
    static constexpr double throwThreshold = 250;
    static constexpr double throwDistance = 1024;
    static constexpr std::chrono::milliseconds actionDelay{300};

    DraggableModifier(Direction direction, std::function<void()> action);

    [[nodiscard]] Direction direction() const { return m_direction; }
    /// The whole stored offset, both components.
    [[nodiscard]] Size draggedOffset() const { return m_draggedOffset; }
    /// The move the view shows: only the component along `direction`.
    [[nodiscard]] Size offset() const;
    /// Whether the current press has moved far enough to be a drag.
    [[nodiscard]] bool isDragging() const { return m_dragging; }

    /// The pointer went down: a new press that is not a drag yet.
    void press();
    /// The pointer moved; `translation` is its whole move since the press.
    void change(Size translation);
    /// The pointer went up after moving `translation` since the press.
    void release(Size translation);

private:
    Direction m_direction;
    std::function<void()> m_action;
    Size m_draggedOffset;
    bool m_dragging = false;
};

} // namespace VexloComponents
