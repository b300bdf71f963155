/*
 * Converts colours, fonts and format arguments between the kit's plain types and Qt's. Colour
 * references are resolved against the dark theme. The fonts are loaded on demand: the first
 * request for a family other than the system one, or a direct call, registers them, and later
 * calls reuse the family name found then.
 */
#include "QtConversions.h"

#include <cmath>
#include <mutex>

#include <QFontDatabase>
#include <QMetaType>
#include <QStringList>

namespace VexloDezedozUI::detail {

QColor toQColor(Rgba rgba)
{
    return QColor(rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

QColor toQColor(const ColorRef& color)
{
    const auto rgba = color.resolve(ColorCatalogue::darkTheme());
    // Keep the fractional alpha the opacity factors give (0.0065 must not round to 0).
    QColor result = toQColor(rgba);
    // The base is either a literal colour or a catalogue name. Its own alpha is multiplied by the
    // opacity again, in floating point: alpha 128 at opacity 0.1 gives about 0.05. A name the
    // catalogue does not have keeps the alpha from resolve().
    if (const auto* literal = std::get_if<Rgba>(&color.base)) {
        result.setAlphaF(static_cast<float>(literal->alpha / 255.0 * color.opacity));
    } else if (const auto base = ColorCatalogue::darkTheme().color(std::get<std::string>(color.base))) {
        result.setAlphaF(static_cast<float>(base->alpha / 255.0 * color.opacity));
    }
    return result;
}

Rgba toRgba(const QColor& color)
{
    // Each channel becomes one byte, so a fractional alpha set by toQColor() does not survive the
    // way back exactly.
    const QColor rgb = color.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue()), static_cast<std::uint8_t>(rgb.alpha())};
}

QFont toQFont(const FontSpec& spec)
{
    QFont font;
    if (spec.family != FontFamily::system) {
        font.setFamilies({ensureFontsRegistered()});
    }
    // Points are used as whole pixels, 13.5 becoming 14. Qt needs a pixel size above 0, so 0.3,
    // which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.pointSize))));
    font.setWeight(static_cast<QFont::Weight>(static_cast<int>(spec.weight)));
    return font;
}

std::vector<FormatArgument> toArguments(const QVariantList& list)
{
    std::vector<FormatArgument> arguments;
    arguments.reserve(static_cast<std::size_t>(list.size()));
    for (const auto& value : list) {
        // The stored type decides, not whether the value could convert: the string "12" stays a
        // string.
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            arguments.emplace_back(static_cast<std::int64_t>(value.toLongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double number = value.toDouble();
            // QML numbers arrive as doubles; whole numbers format as integers.
            if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9e15) {
                arguments.emplace_back(static_cast<std::int64_t>(number));
            } else {
                arguments.emplace_back(number);
            }
            break;
        }
        default:
            arguments.emplace_back(value.toString().toStdString());
        }
    }
    return arguments;
}

// Not an exact inverse of toArguments(): a double 2.0 passed through both comes back as the
// integer 2.
QVariantList fromArguments(const std::vector<FormatArgument>& arguments)
{
    QVariantList list;
    for (const auto& argument : arguments) {
        if (const auto* integer = std::get_if<std::int64_t>(&argument)) {
            list.append(QVariant::fromValue(static_cast<qlonglong>(*integer)));
        } else if (const auto* real = std::get_if<double>(&argument)) {
            list.append(*real);
        } else {
            list.append(QString::fromStdString(std::get<std::string>(argument)));
        }
    }
    return list;
}

QString ensureFontsRegistered()
{
    static std::once_flag once;
    // This name is returned if no file loads. Each file that loads replaces it with the first
    // family it reports, so the last one loaded decides.
    static QString family = QStringLiteral("Hanken Grotesk");
    // Concurrent first callers wait here until loading is done, so none reads the name while it is
    // being written.
    std::call_once(once, [] {
        const QStringList files{
            QStringLiteral(":/VexloDezedozUI/fonts/HankenGrotesk/hanken-grotesk-latin-600-normal.woff2"),
            QStringLiteral(":/VexloDezedozUI/fonts/HankenGrotesk/hanken-grotesk-latin-ext-600-normal.woff2"),
        };
        for (const auto& file : files) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id >= 0) {
                const auto families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) {
                    family = families.front();
                }
            }
        }
    });
    return family;
}

} // namespace VexloDezedozUI::detail
