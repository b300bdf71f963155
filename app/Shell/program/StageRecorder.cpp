#include "StageRecorder.h"

#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include "LoadAppContentViewModel.h"
#include "MainViewModel.h"

namespace VexloShell {

namespace {
/// Time for the stage's transition to end before the picture is taken.
constexpr int settle = 1500;
} // namespace

StageRecorder::StageRecorder(QQuickWindow& window, MainViewModel& main, LoadAppContentViewModel& gate, QString folder,
                             QString quitAt, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder)), m_quitAt(std::move(quitAt))
{
    m_folder.mkpath(QStringLiteral("."));
    auto follow = [this, &main, &gate] {
        if (!main.networkMessage().isEmpty()) {
            stageReached(QStringLiteral("noConnection"));
        } else if (main.content() == QStringLiteral("content")) {
            stageReached(gate.contentName());
        }
    };
    connect(&main, &MainViewModel::changed, this, follow);
    connect(&gate, &LoadAppContentViewModel::contentChanged, this, follow);
    follow();
}

void StageRecorder::stageReached(const QString& stage)
{
    if (stage == m_last) {
        return;
    }
    m_last = stage;
    QTimer::singleShot(settle, this, [this, stage] {
        if (!m_window || stage != m_last) {
            return;
        }
        const QString file = m_folder.filePath(stage + QStringLiteral(".png"));
        const bool saved = m_window->grabWindow().save(file);
        std::printf("stage %s %s\n", qPrintable(stage), saved ? qPrintable(file) : "(no picture)");
        std::fflush(stdout);
        if (stage == m_quitAt) {
            QCoreApplication::quit();
        }
    });
}

} // namespace VexloShell
