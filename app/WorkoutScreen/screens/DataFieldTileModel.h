#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "Workout/DataField.h"
#include "WorkoutScreen/CadenceDotsSwing.h"
#include "WorkoutScreen/GaugeGlide.h"
#include "WorkoutScreen/HudMotionClock.h"
#include "WorkoutScreen/StyleIngameComponents.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloWorkoutScreen {

/// One large live-metric tile (power, heart rate or cadence) with its gauge, display-ready: the
/// texts, tint, gauge geometry and the pedalling tempo of the cadence field. Follows the field's
/// changes on the main queue's next turn, so a second's values arrive together.
/// The gauge marker's glide and the pedalling dots' swing are stepped here on the ticks of the
/// head-up display's motion clock (the dots set its tempo, so every tile's marker moves on the
/// dots' steps), and reach the view only when the marker or a dot visibly moves: the view runs no
/// animation or timer of its own that would have the window prepare a frame at the display's rate
/// all ride long.
/// Thread contract: main thread.
class DataFieldTileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's model")
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)
    Q_PROPERTY(VexloWorkoutScreen::DataFieldTileModel::Tint tint READ tint NOTIFY tintChanged)
    Q_PROPERTY(double iconOpacity READ iconOpacity NOTIFY iconOpacityChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool hasCaption READ hasCaption NOTIFY hasCaptionChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY iconNameChanged)
    Q_PROPERTY(bool isCadence READ isCadence CONSTANT)
    Q_PROPERTY(QString maxText READ maxText NOTIFY maxTextChanged)
    Q_PROPERTY(QString minText READ minText NOTIFY minTextChanged)
    /// The gauge square's side and the marker's centre below its top edge, points.
    Q_PROPERTY(double gaugeSide READ gaugeSide CONSTANT)
    Q_PROPERTY(double markerCentreFromTop READ markerCentreFromTop NOTIFY markerCentreFromTopChanged)
    /// The track's colour as drawn now: the success colour while the value holds the block's range,
    /// else the error colour, gliding from one to the other with the marker.
    Q_PROPERTY(QColor trackColor READ trackColor NOTIFY trackColorChanged)
    /// The marker's top edge below the square's top as drawn now: gliding, on whole points.
    Q_PROPERTY(double markerTop READ markerTop NOTIFY markerTopChanged)
    Q_PROPERTY(double markerSize READ markerSize CONSTANT)
    Q_PROPERTY(double trackWidth READ trackWidth CONSTANT)
    Q_PROPERTY(double centreLineLength READ centreLineLength CONSTANT)
    Q_PROPERTY(int gaugeFontSize READ gaugeFontSize CONSTANT)
    Q_PROPERTY(double tileHeight READ tileHeight CONSTANT)
    Q_PROPERTY(int valueFontSize READ valueFontSize CONSTANT)
    Q_PROPERTY(double iconHeight READ iconHeight CONSTANT)
    /// Seconds of one dot swap of the pedalling animation (half a revolution at the block's
    /// target cadence); 0 at rest.
    Q_PROPERTY(double swapSeconds READ swapSeconds NOTIFY swapSecondsChanged)
    /// The pedalling dots' diameters as drawn now, and the larger one at rest (the row's height).
    Q_PROPERTY(double firstDotSize READ firstDotSize NOTIFY firstDotSizeChanged)
    Q_PROPERTY(double secondDotSize READ secondDotSize NOTIFY secondDotSizeChanged)
    Q_PROPERTY(double bigDotSize READ bigDotSize CONSTANT)
    /// The dots' row: its width (the same at every step) and the gap between the dots.
    Q_PROPERTY(double dotsRowWidth READ dotsRowWidth CONSTANT)
    Q_PROPERTY(double dotSpacing READ dotSpacing CONSTANT)

public:
    /// The value's colour: in the block's range, out of it, or no range to hold (in the order
    /// `Theme.tint` reads: neutral, success, error).
    enum Tint { White, Success, Error };
    Q_ENUM(Tint)

    /// `motion` outlives the tile.
    DataFieldTileModel(Dispatch::Scheduler& main, HudMotionClock& motion,
                       std::shared_ptr<VexloWorkout::DataField> field, StyleIngameComponents style,
                       QObject* parent = nullptr);
    ~DataFieldTileModel() override;

    [[nodiscard]] QString valueText() const { return m_valueText; }
    [[nodiscard]] Tint tint() const { return m_tint; }
    [[nodiscard]] double iconOpacity() const { return m_iconOpacity; }
    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] bool hasCaption() const { return m_hasCaption; }
    [[nodiscard]] QString caption() const { return m_caption; }
    [[nodiscard]] QString iconName() const { return m_iconName; }
    [[nodiscard]] bool isCadence() const { return m_isCadence; }
    [[nodiscard]] QString maxText() const { return m_maxText; }
    [[nodiscard]] QString minText() const { return m_minText; }
    [[nodiscard]] double gaugeSide() const;
    [[nodiscard]] double markerCentreFromTop() const { return m_markerCentreFromTop; }
    [[nodiscard]] double markerSize() const;
    [[nodiscard]] double trackWidth() const;
    [[nodiscard]] double centreLineLength() const;
    [[nodiscard]] int gaugeFontSize() const;
    [[nodiscard]] double tileHeight() const;
    [[nodiscard]] int valueFontSize() const;
    [[nodiscard]] double iconHeight() const;
    [[nodiscard]] double swapSeconds() const { return m_swing.swapSeconds(); }
    [[nodiscard]] double markerTop() const { return m_markerTop; }
    [[nodiscard]] QColor trackColor() const { return m_trackColor; }
    [[nodiscard]] double firstDotSize() const { return m_dots.first; }
    [[nodiscard]] double secondDotSize() const { return m_dots.second; }
    [[nodiscard]] double bigDotSize() const { return m_swing.big(); }
    [[nodiscard]] double dotsRowWidth() const { return m_swing.rowWidth(); }
    [[nodiscard]] static double dotSpacing() { return CadenceDotsSwing::spacing; }

    /// Reads the field again now (the screen model calls it once a second with the rest).
    void refresh();

signals:
    void valueTextChanged();
    void tintChanged();
    void iconOpacityChanged();
    void connectedChanged();
    void hasCaptionChanged();
    void captionChanged();
    void iconNameChanged();
    void maxTextChanged();
    void minTextChanged();
    void markerCentreFromTopChanged();
    void swapSecondsChanged();
    void markerTopChanged();
    void trackColorChanged();
    void firstDotSizeChanged();
    void secondDotSizeChanged();

private:
    void glideTo(double markerTop, double trackLevel);
    /// One tick of the motion clock: a dot step, the marker's place; whether the marker glides on.
    bool motionTick();
    void restartSwing();
    /// Stores the dots' sizes as the swing draws them now in `updates` (this model's group).
    template <class Updates>
    void showDots(Updates& updates);

    Dispatch::Scheduler& m_main;
    HudMotionClock& m_motion;
    std::shared_ptr<VexloWorkout::DataField> m_field;
    StyleIngameComponents m_style;
    bool m_isCadence = false;
    QString m_valueText;
    Tint m_tint = White;
    double m_iconOpacity = 1;
    bool m_connected = false;
    bool m_hasCaption = false;
    QString m_caption;
    QString m_iconName;
    QString m_maxText;
    QString m_minText;
    double m_markerCentreFromTop = 0;
    std::optional<GaugeGlide> m_glide;
    double m_markerTop = 0;
    /// The track's way from the success colour (0) to the error colour (`trackLevels`), drawn on
    /// whole levels.
    std::optional<GaugeGlide> m_trackGlide;
    QColor m_trackColor;
    CadenceDotsSwing m_swing{CadenceDotsSwing::desktopBig, CadenceDotsSwing::desktopSmall};
    CadenceDotsSwing::Sizes m_dots = m_swing.sizes();
    HudMotionClock::Listening m_listening; // after what its ticks touch
    DispatchQt::QtEdge m_edge;             // last: see QtEdge
};

} // namespace VexloWorkoutScreen
