/*
 * Keeps one merged string table for QML and looks texts up in it. The constructor loads the
 * English table first, and later tables are merged over it. Both ways of adding a table end in the
 * StringTable overload, which raises the revision and signals it. A file that cannot be opened or
 * parsed returns false before that point, so the table and the revision stay as they were.
 */
#include "Localization.h"

#include <QFile>
#include <QUrl>

#include "QtConversions.h"

using namespace VexloDezedozUI;

Localization::Localization(QObject* parent) : QObject(parent)
{
    addTable(QStringLiteral(":/VexloDezedozUI/strings/en.json"));
}

QString Localization::localized(const QString& key, int /*revision*/) const
{
    return QString::fromStdString(m_table.localized(key.toStdString()));
}

QString Localization::localizedWith(const QString& key, const QVariantList& arguments, int /*revision*/) const
{
    return QString::fromStdString(m_table.localizedWith(key.toStdString(), detail::toArguments(arguments)));
}

bool Localization::addTable(const QString& pathOrUrl)
{
    QString path = pathOrUrl;
    const QUrl url(pathOrUrl);
    if (url.scheme() == QLatin1String("qrc")) {
        // QFile knows resources by a leading colon: qrc:/a/b.json becomes :/a/b.json.
        path = QLatin1Char(':') + url.path();
    } else if (url.isLocalFile()) {
        path = url.toLocalFile();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray contents = file.readAll();
    auto table =
        StringTable::fromJson(std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())));
    if (!table) {
        return false;
    }
    addTable(*table);
    return true;
}

void Localization::addTable(const StringTable& table)
{
    // The merge and the new revision come before the signal, since directly connected handlers run
    // at once and must see both.
    m_table.merge(table);
    ++m_revision;
    emit revisionChanged();
}
