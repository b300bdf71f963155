#include "StageRecorder.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include "AccessibilityAudit.h"
#include "Containers/Deeplinker.h"
#include "LoadAppContentViewModel.h"
#include "MainScreenModel.h"
#include "NormalAppViewModel.h"

namespace VexloShell {

namespace {

/// The stage names the walks wait for.
QString stageName(MainScreenModel::Content content)
{
    switch (content) {
    case MainScreenModel::Update:
        return QStringLiteral("update");
    case MainScreenModel::StoreFailed:
        return QStringLiteral("storeFailed");
    case MainScreenModel::RootContent:
        return QStringLiteral("content");
    case MainScreenModel::Loading:
        break;
    }
    return QStringLiteral("loading");
}

QString stageName(LoadAppContentViewModel::Content content)
{
    switch (content) {
    case LoadAppContentViewModel::Content::SignIn:
        return QStringLiteral("signIn");
    case LoadAppContentViewModel::Content::Shell:
        return QStringLiteral("shell");
    case LoadAppContentViewModel::Content::Launch:
        break;
    }
    return QStringLiteral("launch");
}
/// Time for the stage's transition to end before the picture is taken.
constexpr int settle = 1500;
/// Milliseconds from the process's start to now, from the kernel's records.
qint64 processAgeAtStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Field 22 of /proc/self/stat: the start time in clock ticks after boot (after the name,
    // which ends with the last ')').
    const QByteArray line = stat.readAll();
    const auto fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = sysconf(_SC_CLK_TCK);
    const double started = fields.size() > 19 ? fields.at(19).toDouble() / ticks : 0;
    const double now = uptime.readAll().split(' ').front().toDouble();
    return static_cast<qint64>((now - started) * 1000);
}

} // namespace

StageRecorder::StageRecorder(QQuickWindow& window, MainScreenModel& main, LoadAppContentViewModel& gate,
                             VexloContainers::Deeplinker& deeplinker, QString folder, QString quitAt, QObject* parent)
    : QObject(parent), m_window(&window), m_folder(std::move(folder)), m_quitAt(std::move(quitAt))
{
    m_folder.mkpath(QStringLiteral("."));
    // The process's start, as the kernel's clock saw it: the benchmark counts from there.
    m_sinceStart.start();
    auto follow = [this, &main, &gate] {
        if (!main.networkMessage().isEmpty()) {
            stageReached(QStringLiteral("noConnection"));
        } else if (main.content() != MainScreenModel::RootContent) {
            stageReached(stageName(main.content()));
        } else if (gate.shell() != nullptr && gate.shell()->showsMainBar()) {
            stageReached(QStringLiteral("mainBar"));
        } else {
            stageReached(stageName(gate.content()));
        }
    };
    connect(&main, &MainScreenModel::changed, this, follow);
    connect(&gate, &LoadAppContentViewModel::contentChanged, this, [this, &gate, follow] {
        // Each signed-in shell is followed until the main bar shows.
        if (auto* shell = gate.shell()) {
            connect(shell, &NormalAppViewModel::appStateChanged, this, follow);
            connect(shell, &NormalAppViewModel::currentTabChanged, this, [shell] {
                std::printf("tab %s\n", qPrintable(shell->currentTabName()));
                std::fflush(stdout);
            });
        }
        follow();
    });
    follow();
    deeplinker.link.publisher()
        .sink([](const std::optional<VexloContainers::Deeplinker::Deeplink>& link) {
            if (link) {
                std::printf("deep-link %s %s\n", std::string(VexloContainers::urlHost(link->host)).c_str(),
                            link->id.value_or("-").c_str());
                std::fflush(stdout);
            }
        })
        .store(m_subscribers);
}

qint64 StageRecorder::processAge() const
{
    static const qint64 atStart = processAgeAtStart();
    return atStart;
}

void StageRecorder::stageReached(const QString& stage)
{
    if (stage == m_last) {
        return;
    }
    m_last = stage;
    const auto sinceExec = processAge();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this, stage, connection, sinceExec] {
            // Frames swapped before the first of these calls ran are queued too: one line only.
            if (!*connection) {
                return;
            }
            disconnect(*connection);
            *connection = {};
            std::printf("first-frame %s %lld\n", qPrintable(stage),
                        static_cast<long long>(sinceExec + m_sinceStart.elapsed()));
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    QTimer::singleShot(settle, this, [this, stage] {
        if (!m_window || stage != m_last) {
            return;
        }
        const QString file = m_folder.filePath(stage + QStringLiteral(".png"));
        const bool saved = m_window->grabWindow().save(file);
        std::printf("stage %s %s\n", qPrintable(stage), saved ? qPrintable(file) : "(no picture)");
        std::fflush(stdout);
        AccessibilityAudit(*m_window).print(stage);
        emit recorded(stage);
        if (stage == m_quitAt) {
            QCoreApplication::quit();
        }
    });
}

} // namespace VexloShell
