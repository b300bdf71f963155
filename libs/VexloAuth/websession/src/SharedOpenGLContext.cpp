#include "SharedOpenGLContext.h"

#include <memory>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>

// Qt's own setter of the application-wide context (exported by Qt GUI, declared by the modules
// that use it): the web engine reads the context through its getter.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace VexloWebAuthSession {

namespace {

std::unique_ptr<QOpenGLContext>& sharedContext()
{
    static std::unique_ptr<QOpenGLContext> context;
    return context;
}

// Runs as the application object goes, while the windowing system is still there.
void releaseSharedContext()
{
    if (QOpenGLContext::globalShareContext() == sharedContext().get()) {
        qt_gl_set_global_share_context(nullptr);
    }
    sharedContext().reset();
}

} // namespace

void ensureSharedOpenGLContext()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL ||
        QOpenGLContext::globalShareContext() != nullptr) {
        return;
    }
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        return;
    }
    sharedContext() = std::move(context);
    qt_gl_set_global_share_context(sharedContext().get());
    qAddPostRoutine(releaseSharedContext);
    // Qt Quick's windows made from now on share with it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace VexloWebAuthSession
