#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace VexloComponents {

/// The shared buttons', styles' and layouts' rules for their QML views, on the running device's
/// idiom: sizes, colours per state and paddings, so the views only bind. Font names are those of
/// the kit's `Fonts` singleton. Thread contract: GUI thread (a QML singleton).
class ComponentStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The edit button.
    Q_PROPERTY(double editButtonWidth READ editButtonWidth CONSTANT)
    Q_PROPERTY(double editButtonHeight READ editButtonHeight CONSTANT)
    Q_PROPERTY(QString editButtonFont READ editButtonFont CONSTANT)
    // The outline looks.
    Q_PROPERTY(double outlineHeight READ outlineHeight CONSTANT)
    Q_PROPERTY(double outlineLineWidth READ outlineLineWidth CONSTANT)
    Q_PROPERTY(double outlineButtonRadius READ outlineButtonRadius CONSTANT)
    Q_PROPERTY(double toolbarItemLabelSide READ toolbarItemLabelSide CONSTANT)
    Q_PROPERTY(double menuToolbarItemSide READ menuToolbarItemSide CONSTANT)
    // The check label.
    Q_PROPERTY(bool showsCheckmark READ showsCheckmark CONSTANT)
    Q_PROPERTY(double checkLabelSpacing READ checkLabelSpacing CONSTANT)
    Q_PROPERTY(double checkLabelIconPointSize READ checkLabelIconPointSize CONSTANT)
    // The app's long-press button.
    Q_PROPERTY(double longPressWidth READ longPressWidth CONSTANT)
    Q_PROPERTY(double longPressHeight READ longPressHeight CONSTANT)
    Q_PROPERTY(double longPressMaximumDistance READ longPressMaximumDistance CONSTANT)
    Q_PROPERTY(int longPressAnimationMs READ longPressAnimationMs CONSTANT)
    // The numeric field's popup.
    Q_PROPERTY(double popupPaddingHorizontalContent READ popupPaddingHorizontalContent CONSTANT)
    Q_PROPERTY(double popupContentPadding READ popupContentPadding CONSTANT)
    Q_PROPERTY(bool popupHasFixedSize READ popupHasFixedSize CONSTANT)
    Q_PROPERTY(double popupWidth READ popupWidth CONSTANT)
    Q_PROPERTY(double popupHeight READ popupHeight CONSTANT)
    // The titled section.
    Q_PROPERTY(double sectionSpacing READ sectionSpacing CONSTANT)
    Q_PROPERTY(int sectionTitleMaximumLines READ sectionTitleMaximumLines CONSTANT)
    Q_PROPERTY(double sectionSpacerMinimumLength READ sectionSpacerMinimumLength CONSTANT)
    // Paddings, colours and the full-screen cover.
    Q_PROPERTY(double paddingByIdiom READ paddingByIdiom CONSTANT)
    Q_PROPERTY(double paddingLarge READ paddingLarge CONSTANT)
    Q_PROPERTY(QColor strava READ strava CONSTANT)
    Q_PROPERTY(double fullScreenMinimumWidth READ fullScreenMinimumWidth CONSTANT)
    Q_PROPERTY(double fullScreenMinimumHeight READ fullScreenMinimumHeight CONSTANT)
    Q_PROPERTY(double fullScreenIdealWidth READ fullScreenIdealWidth CONSTANT)
    Q_PROPERTY(double fullScreenIdealHeight READ fullScreenIdealHeight CONSTANT)

public:
    explicit ComponentStyles(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static double editButtonWidth();
    [[nodiscard]] static double editButtonHeight();
    [[nodiscard]] static QString editButtonFont();
    /// The title's localisation key.
    Q_INVOKABLE [[nodiscard]] static QString editButtonTitleKey(bool isEditing, const QString& secondText);
    /// True: the solid look (fill `editButtonColor`); false: the outline look.
    Q_INVOKABLE [[nodiscard]] static bool editButtonIsSolid(bool isEditing);
    Q_INVOKABLE [[nodiscard]] static QColor editButtonColor(bool isEditing);
    Q_INVOKABLE [[nodiscard]] static QColor editButtonContentColor(bool isEditing);

    [[nodiscard]] static double outlineHeight();
    [[nodiscard]] static double outlineLineWidth();
    [[nodiscard]] static double outlineButtonRadius();
    [[nodiscard]] static double toolbarItemLabelSide();
    [[nodiscard]] static double menuToolbarItemSide();
    Q_INVOKABLE [[nodiscard]] static QColor primaryButtonOutlineColor(bool isSelected);
    Q_INVOKABLE [[nodiscard]] static QColor toolbarItemColor(bool selected);

    [[nodiscard]] static bool showsCheckmark();
    [[nodiscard]] static double checkLabelSpacing();
    [[nodiscard]] static double checkLabelIconPointSize();
    Q_INVOKABLE [[nodiscard]] static double checkmarkOpacity(bool isChecked);
    Q_INVOKABLE [[nodiscard]] static QColor checkLabelColor(bool isChecked);

    [[nodiscard]] static double longPressWidth();
    [[nodiscard]] static double longPressHeight();
    [[nodiscard]] static double longPressMaximumDistance();
    [[nodiscard]] static int longPressAnimationMs();
    Q_INVOKABLE [[nodiscard]] static QColor longPressTextColor(bool isPulse);
    Q_INVOKABLE [[nodiscard]] static QColor longPressFillColor(bool isPulse);

    [[nodiscard]] static double popupPaddingHorizontalContent();
    [[nodiscard]] static double popupContentPadding();
    [[nodiscard]] static bool popupHasFixedSize();
    [[nodiscard]] static double popupWidth();
    [[nodiscard]] static double popupHeight();

    [[nodiscard]] static double sectionSpacing();
    [[nodiscard]] static int sectionTitleMaximumLines();
    [[nodiscard]] static double sectionSpacerMinimumLength();

    [[nodiscard]] static double paddingByIdiom();
    [[nodiscard]] static double paddingLarge();
    [[nodiscard]] static QColor strava();
    /// The main screen's frame; zero when there is no screen.
    Q_INVOKABLE [[nodiscard]] static QRectF screenFrame();
    [[nodiscard]] static double fullScreenMinimumWidth();
    [[nodiscard]] static double fullScreenMinimumHeight();
    [[nodiscard]] static double fullScreenIdealWidth();
    [[nodiscard]] static double fullScreenIdealHeight();
};

} // namespace VexloComponents
