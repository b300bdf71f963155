#include "LoadAppContentScreenModel.h"

#include <utility>

#include <QQmlEngine>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloShell {

namespace {

LoadAppContentScreenModel::Content contentOf(LoadAppContentViewModel::Content content)
{
    switch (content) {
    case LoadAppContentViewModel::Content::signIn:
        return LoadAppContentScreenModel::SignIn;
    case LoadAppContentViewModel::Content::shell:
        return LoadAppContentScreenModel::Shell;
    case LoadAppContentViewModel::Content::failure:
        return LoadAppContentScreenModel::Failure;
    case LoadAppContentViewModel::Content::launch:
        break;
    }
    return LoadAppContentScreenModel::Launch;
}

} // namespace

LoadAppContentScreenModel::LoadAppContentScreenModel(std::shared_ptr<LoadAppContentViewModel> viewModel,
                                                     Dispatch::Scheduler& main, ShellFactory makeShell, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_makeShell(std::move(makeShell)),
      m_launch(std::make_unique<VexloLaunchModel>(main, [this] { launchFinished(); })), m_edge(main)
{
    QQmlEngine::setObjectOwnership(m_launch.get(), QQmlEngine::CppOwnership);
    m_edge.bind(m_viewModel->isLaunchFinished, m_isLaunchFinished, this,
                &LoadAppContentScreenModel::isLaunchFinishedChanged);
    show(m_viewModel->content.get());
    m_edge.follow(m_viewModel->content.publisher(),
                  [this](const LoadAppContentViewModel::Content&) { show(m_viewModel->content.get()); });
}

LoadAppContentScreenModel::~LoadAppContentScreenModel() = default;

void LoadAppContentScreenModel::start()
{
    m_viewModel->start();
}

void LoadAppContentScreenModel::stop()
{
    m_viewModel->stop();
}

void LoadAppContentScreenModel::launchShown()
{
    m_viewModel->launchShown();
}

void LoadAppContentScreenModel::launchFinished()
{
    m_viewModel->launchFinished();
}

void LoadAppContentScreenModel::retry()
{
    m_viewModel->retry();
}

void LoadAppContentScreenModel::show(LoadAppContentViewModel::Content content)
{
    const auto next = contentOf(content);
    if (next == m_content) {
        return;
    }
    // The shell's model lives while the shell is shown; it goes with the rider's container.
    std::unique_ptr<NormalAppScreenModel> shell;
    if (next == Shell && m_makeShell) {
        if (auto container = m_viewModel->shownContainer()) {
            shell = m_makeShell(container);
        }
    }
    auto previous = std::exchange(m_shell, std::move(shell));
    {
        // Both are stored before either is announced: the loader that follows the content builds
        // the shell's screen once, over the model it reads then.
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_content, next, &LoadAppContentScreenModel::contentChanged);
        updates.assign(m_announcedShell, m_shell.get(), &LoadAppContentScreenModel::shellChanged);
    }
    // The view still reads the shell going out in this turn.
    if (previous) {
        previous.release()->deleteLater();
    }
}

} // namespace VexloShell
