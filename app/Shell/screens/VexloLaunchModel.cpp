#include "VexloLaunchModel.h"

#include <utility>

#include "DispatchQt/PropertyUpdates.h"
#include "VexloDezedozUI/ImageAssetFolders.h"

namespace VexloShell {

VexloLaunchModel::VexloLaunchModel(Dispatch::Scheduler& main, std::function<void()> finished, QObject* parent)
    : QObject(parent), m_launch(main, std::move(finished)), m_edge(main)
{
    // Before the view loads: its first frame is asked for as it is made.
    VexloDezedozUI::addImageAssetFolder(QStringLiteral("qrc:/VexloShell/launch"));
    showFrame(m_launch.frame.get());
    m_edge.follow<int>(m_launch.frame.publisher(), [this](const int& frame) { showFrame(frame); });
}

void VexloLaunchModel::showFrame(int frame)
{
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_frameSource, frameSource(frame), &VexloLaunchModel::frameSourceChanged);
    updates.assign(m_frameName, QString::fromStdString(VexloLaunch::frameName(frame)),
                   &VexloLaunchModel::frameNameChanged);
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
