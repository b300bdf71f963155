#include "VexloLaunchModel.h"

#include <utility>

#include "VexloDezedozUI/ImageAssetFolders.h"

namespace VexloShell {

VexloLaunchModel::VexloLaunchModel(Dispatch::Scheduler& main, std::function<void()> finished, QObject* parent)
    : QObject(parent), m_launch(main, std::move(finished)), m_edge(main)
{
    // Before the view loads: its first frame is asked for as it is made.
    VexloDezedozUI::addImageAssetFolder(QStringLiteral("qrc:/VexloShell/launch"));
    m_edge.bind(m_launch.frame, m_frameSource, this, &VexloLaunchModel::frameSourceChanged,
                [](int frame) { return frameSource(frame); });
}

VexloLaunchModel::~VexloLaunchModel()
{
    m_edge.reset();
}

QUrl VexloLaunchModel::frameSource(int frame)
{
    return QUrl(
        QStringLiteral("qrc:/VexloShell/launch/%1.svg").arg(QString::fromStdString(VexloLaunch::frameName(frame))));
}

void VexloLaunchModel::start()
{
    m_launch.start();
}

void VexloLaunchModel::stop()
{
    m_launch.stop();
}

} // namespace VexloShell
