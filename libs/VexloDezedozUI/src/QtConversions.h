#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include "VexloDezedozUI/ColorRef.h"
#include "VexloDezedozUI/FontScale.h"
#include "VexloDezedozUI/StringTable.h"

namespace VexloDezedozUI::detail {

// Conversions between the kit's plain values and the Qt values QML binds to.

[[nodiscard]] QColor toQColor(Rgba rgba);
[[nodiscard]] QColor toQColor(const ColorRef& color);
[[nodiscard]] Rgba toRgba(const QColor& color);
[[nodiscard]] QFont toQFont(const FontSpec& spec);
[[nodiscard]] inline std::string toStd(const QString& text)
{
    return text.toStdString();
}
[[nodiscard]] inline QString toQString(const std::string& text)
{
    return QString::fromStdString(text);
}
[[nodiscard]] std::vector<FormatArgument> toArguments(const QVariantList& list);
[[nodiscard]] QVariantList fromArguments(const std::vector<FormatArgument>& arguments);

/// Loads the kit's fonts from its resources once per process; returns the family name.
QString ensureFontsRegistered();

} // namespace VexloDezedozUI::detail
