#include "MainScreenModel.h"

#include <string>
#include <utility>

namespace VexloShell {
namespace {

MainScreenModel::Content contentOf(MainViewModel::Content content)
{
    switch (content) {
    case MainViewModel::Content::update:
        return MainScreenModel::Update;
    case MainViewModel::Content::storeFailed:
        return MainScreenModel::StoreFailed;
    case MainViewModel::Content::content:
        return MainScreenModel::RootContent;
    case MainViewModel::Content::loading:
        break;
    }
    return MainScreenModel::Loading;
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

MainScreenModel::MainScreenModel(VexloContainers::AppContext& appContext, std::shared_ptr<VexloDomain::Monitor> monitor,
                                 Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(appContext, std::move(monitor), main), m_edge(main)
{
    m_edge.bind(m_viewModel.content, m_content, this, &MainScreenModel::contentChanged, contentOf);
    m_edge.bind(m_viewModel.storeError, m_storeError, this, &MainScreenModel::storeErrorChanged, text);
    m_edge.bind(m_viewModel.networkMessage, m_networkMessage, this, &MainScreenModel::networkMessageChanged, text);
    m_edge.bind(m_viewModel.notice, m_notice, this, &MainScreenModel::noticeChanged, text);
}

MainScreenModel::~MainScreenModel() = default;

void MainScreenModel::getVersion()
{
    m_viewModel.getVersion();
}

void MainScreenModel::dismissNotice()
{
    m_viewModel.dismissNotice();
}

} // namespace VexloShell
