#pragma once

#include <optional>

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>
#include <QStringList>

/// Serves "image://vexlo/<name>[?tint=#aarrggbb]": symbol names from the kit's icon table and
/// assets of registered folders, SVG rendered at the requested size, template images painted in
/// the tint colour.
/// Thread contract: every member may be called from any thread (guarded by a mutex).
class VexloImageProvider : public QQuickImageProvider {
public:
    VexloImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /// The file of a name, or none.
    [[nodiscard]] std::optional<QString> fileFor(const QString& name) const;
    void addDirectory(const QString& directory);

    /// The provider shared by every engine of the process (the asset table is the program's).
    static VexloImageProvider& shared();

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_symbols;
    QStringList m_directories;
};
