#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AppCoordinator.h"

namespace VexloShell {

/// Shows one picked record (a class, a past activity) as a large sheet over the window, with the
/// detail screen the coordinator builds for it, and empties the pick when the sheet goes, however
/// it goes (the screen closes itself, the rider dismisses it, its content disappears). A pick
/// whose screen is not built in this program opens a sheet with only a Close button. The sheet
/// is at least 800 by 600, ideally 1280 by 920, and grows with the window, centred; an activity's
/// detail covers the whole window instead. A pick presented with a fixed frame (the dashboard's,
/// 1200 by 800) keeps that size, centred, within the window.
/// A sheet that a screen shown here asks for (a class detail's device list) opens over this one, in
/// the presenter `above`, sized by the same rules; its going leaves this one as it was, and this
/// one's going (or its next pick) closes it first.
/// Thread contract: main thread only.
class FullScreenPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    /// The detail screen's QML view; empty for the Close-only sheet.
    Q_PROPERTY(QUrl view READ view NOTIFY viewChanged)
    Q_PROPERTY(QObject* screen READ screen NOTIFY screenChanged)
    /// The intro video's player (a PlayerControllerHandle) for a screen that plays it beside its
    /// content, the questionnaire; none for the others.
    Q_PROPERTY(QObject* introVideo READ introVideo NOTIFY introVideoChanged)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)
    Q_PROPERTY(int idealWidth READ idealWidth CONSTANT)
    Q_PROPERTY(int idealHeight READ idealHeight CONSTANT)
    /// True while the shown pick covers the whole window (an activity's detail).
    Q_PROPERTY(bool coversWindow READ coversWindow NOTIFY coversWindowChanged)
    /// The fixed frame of the shown pick; 0 by 0 when it has none.
    Q_PROPERTY(int fixedWidth READ fixedWidth NOTIFY fixedWidthChanged)
    Q_PROPERTY(int fixedHeight READ fixedHeight NOTIFY fixedHeightChanged)
    /// The sheet over this one; null until a screen shown here places its sheets there.
    Q_PROPERTY(VexloShell::FullScreenPresenter* above READ above NOTIFY aboveChanged)

public:
    /// A sheet's own size, in place of the growing one.
    struct FixedFrame {
        int width = 0;
        int height = 0;
    };

    /// `coordinator` must outlive the presenter.
    explicit FullScreenPresenter(const AppCoordinator& coordinator, QObject* parent = nullptr);
    ~FullScreenPresenter() override;

    /// Run once when the pick leaves the sheet, however it leaves (dismissed, or another pick in
    /// its place): the presenting screen empties its own selection.
    using EmptyPick = std::function<void()>;

    /// Opens the sheet for a pick (a class or an activity detail), in `frame` when given; replaces
    /// what it showed, closing the sheet above first.
    void present(const VexloScreens& item, std::optional<FixedFrame> frame = std::nullopt, EmptyPick emptyPick = {});
    /// The sheet went: the sheet above goes first, then the pick is emptied. Called again when
    /// already closed, it changes nothing.
    Q_INVOKABLE void dismiss();

    /// Where the screen shown here opens the sheets it asks for; made at the first call.
    [[nodiscard]] FullScreenPresenter& sheetsAbove();
    [[nodiscard]] FullScreenPresenter* above() const { return m_above.get(); }

    [[nodiscard]] const std::optional<VexloScreens>& item() const { return m_item; }
    [[nodiscard]] bool isOpen() const { return m_shown.open; }
    [[nodiscard]] QUrl view() const { return m_shown.view; }
    [[nodiscard]] QObject* screen() const { return m_screen.get(); }
    [[nodiscard]] QObject* introVideo() const { return m_shown.introVideo.data(); }
    /// Given while the screen is placed: the player belongs to the screen and goes with it.
    void setIntroVideo(QObject* player) { m_placedIntroVideo = player; }
    [[nodiscard]] static int minimumWidth() { return 800; }
    [[nodiscard]] static int minimumHeight() { return 600; }
    [[nodiscard]] static int idealWidth() { return 1280; }
    [[nodiscard]] static int idealHeight() { return 920; }
    [[nodiscard]] bool coversWindow() const { return m_shown.coversWindow; }
    [[nodiscard]] int fixedWidth() const { return m_shown.fixedWidth; }
    [[nodiscard]] int fixedHeight() const { return m_shown.fixedHeight; }

signals:
    void openChanged();
    void viewChanged();
    void screenChanged();
    void introVideoChanged();
    void coversWindowChanged();
    void fixedWidthChanged();
    void fixedHeightChanged();
    void aboveChanged();
    /// The pick changed (opened, replaced or emptied), after its properties: the sheet's content
    /// is made afresh once per pick.
    void itemChanged();

private:
    /// What the sheet shows of the pick.
    struct Shown {
        bool open = false;
        QUrl view;
        QPointer<QObject> introVideo;
        bool coversWindow = false;
        int fixedWidth = 0;
        int fixedHeight = 0;
    };
    /// Stores what the sheet shows of the pick (the screen is in place), announcing each property
    /// that changed, then the pick.
    void show(const Shown& shown, bool screenReplaced);
    /// Keeps the screen model going out until the next change: its view still reads it while it
    /// goes. Whether there was one.
    bool releaseScreen();
    /// Closes the sheet above, if one is up.
    void dismissAbove();
    /// The pick left the sheet: its presenter hears of it, once.
    void pickLeft();

    const AppCoordinator& m_coordinator;
    std::optional<VexloScreens> m_item;
    Shown m_shown;
    std::unique_ptr<QObject> m_screen;
    /// The player a screen being placed gives, until it is shown.
    QPointer<QObject> m_placedIntroVideo;
    std::unique_ptr<QObject> m_retired;
    EmptyPick m_emptyPick;
    /// Goes before the screens: what it shows was asked for by them.
    std::unique_ptr<FullScreenPresenter> m_above;
};

} // namespace VexloShell
