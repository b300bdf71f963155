#pragma once

#include <functional>

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "Shell/VexloLaunch.h"

namespace VexloShell {

/// The launch animation's Qt edge over `VexloLaunch`: the logo's frame picture, and the start and
/// stop of its clock as the animation comes on screen and leaves it.
/// Thread contract: main thread.
class VexloLaunchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root content's model")
    /// The logo's frame on screen, a picture of the shell's module.
    Q_PROPERTY(QUrl frameSource READ frameSource NOTIFY frameSourceChanged)
    /// The same frame by its asset name (the pictures' folder is "qrc:/VexloShell/launch").
    Q_PROPERTY(QString frameName READ frameName NOTIFY frameNameChanged)

public:
    /// `finished` is called on `main` once the animation has run to its end (and on every step
    /// after, while it stays). `main` must outlive the model.
    VexloLaunchModel(Dispatch::Scheduler& main, std::function<void()> finished, QObject* parent = nullptr);
    ~VexloLaunchModel() override;

    [[nodiscard]] QUrl frameSource() const { return m_frameSource; }
    [[nodiscard]] QString frameName() const { return m_frameName; }
    [[nodiscard]] const VexloLaunch& launch() const { return m_launch; }

    /// The picture of frame `frame`.
    [[nodiscard]] static QUrl frameSource(int frame);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

signals:
    void frameSourceChanged();
    void frameNameChanged();

private:
    void showFrame(int frame);

    VexloLaunch m_launch;
    QUrl m_frameSource;
    QString m_frameName;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloShell
