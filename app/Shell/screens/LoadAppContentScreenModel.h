#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "NormalAppScreenModel.h"
#include "Shell/LoadAppContentViewModel.h"
#include "VexloLaunchModel.h"

namespace VexloShell {

/// The root content's Qt edge over the sign-in gate (`LoadAppContentViewModel`): what the window
/// shows (a failed profile download with its retry too), and the signed-in shell's screen model while the shell is
/// shown (made when the gate lets the rider in, released when it stops showing the shell). Thread contract: main thread
/// only.
class LoadAppContentScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")
    Q_PROPERTY(VexloShell::LoadAppContentScreenModel::Content content READ content NOTIFY contentChanged)
    /// The signed-in shell's model while the content is `Shell`; null otherwise.
    Q_PROPERTY(VexloShell::NormalAppScreenModel* shell READ shell NOTIFY shellChanged)
    Q_PROPERTY(bool isLaunchFinished READ isLaunchFinished NOTIFY isLaunchFinishedChanged)
    /// The launch animation's clock and logo frames.
    Q_PROPERTY(VexloShell::VexloLaunchModel* launch READ launch CONSTANT)

public:
    /// What the window shows: the launch animation, the sign-in screens, the signed-in shell, or
    /// the failed profile download with its retry.
    enum Content { Launch, SignIn, Shell, Failure };
    Q_ENUM(Content)

    /// Makes the signed-in shell's model for the rider's container.
    using ShellFactory =
        std::function<std::unique_ptr<NormalAppScreenModel>(const std::shared_ptr<VexloContainers::AppContainer>&)>;

    /// `main` must outlive the model.
    LoadAppContentScreenModel(std::shared_ptr<LoadAppContentViewModel> viewModel, Dispatch::Scheduler& main,
                              ShellFactory makeShell = {}, QObject* parent = nullptr);
    ~LoadAppContentScreenModel() override;

    [[nodiscard]] Content content() const { return m_content; }
    [[nodiscard]] NormalAppScreenModel* shell() const { return m_shell.get(); }
    [[nodiscard]] bool isLaunchFinished() const { return m_isLaunchFinished; }
    [[nodiscard]] LoadAppContentViewModel& viewModel() const { return *m_viewModel; }
    [[nodiscard]] VexloLaunchModel* launch() const { return m_launch.get(); }

    /// The view came on screen.
    Q_INVOKABLE void start();
    /// The view left the screen.
    Q_INVOKABLE void stop();
    /// The launch animation came on screen.
    Q_INVOKABLE void launchShown();
    /// The launch animation ran to its end.
    Q_INVOKABLE void launchFinished();
    /// The failure's retry.
    Q_INVOKABLE void retry();

signals:
    void contentChanged();
    void shellChanged();
    void isLaunchFinishedChanged();

private:
    void show(LoadAppContentViewModel::Content content);

    std::shared_ptr<LoadAppContentViewModel> m_viewModel;
    ShellFactory m_makeShell;
    std::unique_ptr<NormalAppScreenModel> m_shell;
    /// The shell's model as the view last heard of it (not owned).
    NormalAppScreenModel* m_announcedShell = nullptr;
    std::unique_ptr<VexloLaunchModel> m_launch;
    Content m_content = Launch;
    bool m_isLaunchFinished = false;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloShell
