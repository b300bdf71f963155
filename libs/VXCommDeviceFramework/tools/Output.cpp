/*
 * Formats scan results, values, state changes and setting results as lines on standard output.
 * Each public printing method picks between a JSON object, sent through write, and a text line
 * built with fmt; both end in printLine, which flushes. Device names and manufacturers pass
 * through printable on the text path only, since JSON escapes control characters itself.
 */
#include "Output.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

namespace VXCommDeviceFramework::Tools {

namespace {

struct ValueFormat {
    std::string_view name;
    std::string_view unit;
    int decimals;
};

// Decides which types are shown at all: a type without a case gives nullopt, and value then prints
// nothing.
std::optional<ValueFormat> formatOf(CommsSensorType type)
{
    switch (type) {
    case SENSOR_POWER:
        return ValueFormat{"power", "W", 0};
    case SENSOR_CADENCE:
        return ValueFormat{"cadence", "rpm", 0};
    case SENSOR_HR:
        return ValueFormat{"heartrate", "bpm", 0};
    case SENSOR_SPEED:
        return ValueFormat{"speed", "m/s", 1};
    default:
        return std::nullopt;
    }
}

void printLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Lines go out as they happen, also into a pipe.
    std::fflush(stdout);
}

} // namespace

void Output::device(int handle, const std::string& name, DeviceCategory category, const std::string& manufacturer,
                    int rssi, const std::string& protocols) const
{
    if (m_json) {
        write({{"handle", handle},
               {"name", name},
               {"category", categoryName(category)},
               {"manufacturer", manufacturer},
               {"rssi", rssi},
               {"protocols", protocols}});
        return;
    }
    printLine(fmt::format("{:<6} {:<20} {:<14} {:<16} {:<8} {} dBm", handle, printable(name), categoryName(category),
                          manufacturer.empty() ? "-" : printable(manufacturer), protocols, rssi));
}

void Output::value(CommsSensorType type, float value) const
{
    const auto format = formatOf(type);
    // NaN and infinity have no JSON number form, so they are skipped in both modes.
    if (!format || !std::isfinite(value)) {
        return;
    }
    if (m_json) {
        write({{"type", format->name}, {"value", value}, {"unit", format->unit}});
        return;
    }
    // The inner braces take the precision from the format: a speed of 8.33 prints as "speed 8.3
    // m/s", a power of 250 as "power 250 W". JSON carries the value unrounded.
    printLine(fmt::format("{} {:.{}f} {}", format->name, value, format->decimals, format->unit));
}

void Output::event(std::string_view event, const std::string& name) const
{
    if (m_json) {
        write({{"event", event}, {"name", name}});
        return;
    }
    printLine(fmt::format("{} {}", event, printable(name)));
}

void Output::setting(std::string_view what, float value, std::string_view unit, bool applied) const
{
    if (m_json) {
        write({{"setting", what}, {"value", value}, {"unit", unit}, {"applied", applied}});
        return;
    }
    // The text form leaves out the value when it was not applied; JSON reports it with applied
    // false.
    printLine(applied ? fmt::format("{} set to {:g} {}", what, value, unit) : std::string{"not controllable"});
}

std::string Output::categoryName(DeviceCategory category)
{
    switch (std::to_underlying(category)) {
    case CATEGORY_TRAINER:
        return "trainer";
    case CATEGORY_POWERMETER:
        return "powermeter";
    case CATEGORY_SPEED:
        return "speed";
    case CATEGORY_CADENCE:
        return "cadence";
    case CATEGORY_SPEED_CADENCE:
        return "speed-cadence";
    case CATEGORY_HR:
        return "heartrate";
    case CATEGORY_NONE:
        return "none";
    default:
        // A value without a case keeps its number, so it can still be told apart in the output.
        return fmt::format("category-{}", std::to_underlying(category));
    }
}

std::string Output::printable(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would compare below
        // 0x20. As unsigned, 0xC3 is 195 and is kept, while escape (0x1b) becomes '?'.
        const auto byte = static_cast<unsigned char>(c);
        result.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    return result;
}

// An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
// each object stays a single line.
void Output::write(const nlohmann::json& object) const
{
    // Invalid UTF-8 in a device name must not abort the tool.
    printLine(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace VXCommDeviceFramework::Tools
