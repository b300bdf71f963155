#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "Reactive/CancellableSet.h"

class QQuickWindow;

namespace VexloContainers {
class Deeplinker;
}

namespace VexloShell {

class LoadAppContentViewModel;
class MainScreenModel;

/// For scripted starts: saves a picture of the window at each stage it reaches ("loading",
/// "launch", "signIn", "shell" (the signed-in start-up), "mainBar", "noConnection") into a folder, prints the stage on
/// standard output, and can quit the program once a named stage has been recorded. Off unless the program is started
/// with VEXLO_SCREENSHOTS (the folder) and optionally VEXLO_QUIT_AT (the stage). Each stage's
/// line also gives the time from the process's start to the stage's first frame
/// ("first-frame <stage> <ms>"), for the cold-start benchmark. With each picture it prints the
/// stage's accessibility audit (unnamed controls and the tab order, `AccessibilityAudit`). Links
/// that reach the deep linker ("deep-link <host> <id>") and the signed-in shell's selected tab
/// ("tab <name>") are printed as they change, for walks that hand the program links.
/// Thread contract: main thread only.
class StageRecorder : public QObject {
    Q_OBJECT

public:
    StageRecorder(QQuickWindow& window, MainScreenModel& main, LoadAppContentViewModel& gate,
                  VexloContainers::Deeplinker& deeplinker, QString folder, QString quitAt, QObject* parent = nullptr);

signals:
    /// A stage's picture was taken (its transition has ended).
    void recorded(const QString& stage);

private:
    /// The process's age when the recorder started counting.
    [[nodiscard]] qint64 processAge() const;
    void stageReached(const QString& stage);

    QPointer<QQuickWindow> m_window;
    QDir m_folder;
    QString m_quitAt;
    QString m_last;
    QElapsedTimer m_sinceStart;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloShell
