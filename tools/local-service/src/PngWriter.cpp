/*
 * Draws a picture into a buffer of RGB rows, compresses it with zlib and wraps the result in the
 * chunks of a PNG file. makePng does the drawing, with mix blending one colour channel at a time,
 * and putChunk frames each block with the big-endian numbers from putU32. The whole file is built
 * in memory and returned as a string of bytes.
 */
#include "PngWriter.h"

#include <vector>

#include <zlib.h>

namespace LocalService {
namespace {

// Most significant byte first, as PNG requires: 258 becomes 00 00 01 02.
void putU32(std::string& out, std::uint32_t value)
{
    out += char((value >> 24) & 0xFF);
    out += char((value >> 16) & 0xFF);
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void putChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum below covers the four type letters as
    // well.
    putU32(out, std::uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    putU32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

std::uint8_t mix(std::uint32_t a, std::uint32_t b, int shift, double t)
{
    const double x = double((a >> shift) & 0xFF);
    const double y = double((b >> shift) & 0xFF);
    // The fraction is cut off, not rounded: from 0 to 255 at t = 0.5 gives 127. With t from 0 to 1
    // the result stays between the two channel values.
    return std::uint8_t(x + (y - x) * t);
}

} // namespace

std::string makePng(int width, int height, std::uint32_t fromColour, std::uint32_t toColour, std::uint32_t discColour)
{
    std::vector<unsigned char> raw;
    // Each row takes one filter byte and three bytes per pixel, so a 2 by 2 picture needs 14
    // bytes.
    raw.reserve(std::size_t(height) * (std::size_t(width) * 3 + 1));
    const double radius = 0.3 * (width < height ? width : height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0;
            const double dy = y - height / 2.0;
            if (dx * dx + dy * dy <= radius * radius) {
                raw.push_back(std::uint8_t((discColour >> 16) & 0xFF));
                raw.push_back(std::uint8_t((discColour >> 8) & 0xFF));
                raw.push_back(std::uint8_t(discColour & 0xFF));
                continue;
            }
            // Runs from 0 in the top left corner to just under 1 in the bottom right: for 100 by
            // 100 the last pixel has 198 / 200 = 0.99.
            const double t = double(x + y) / double(width + height);
            raw.push_back(mix(fromColour, toColour, 16, t));
            raw.push_back(mix(fromColour, toColour, 8, t));
            raw.push_back(mix(fromColour, toColour, 0, t));
        }
    }
    // compressBound gives the worst-case size for the buffer; compress2 then overwrites
    // compressedSize with the real one, to which the string is shortened.
    uLongf compressedSize = compressBound(uLong(raw.size()));
    std::string compressed(compressedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize, raw.data(), uLong(raw.size()), 6);
    compressed.resize(compressedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putU32(header, std::uint32_t(width));
    putU32(header, std::uint32_t(height));
    header += char(8); // bit depth
    header += char(2); // colour type: RGB
    // The three zeros are the compression, filter and interlace methods; without interlacing, the
    // rows go out from top to bottom as drawn.
    header += char(0);
    header += char(0);
    header += char(0);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", {});
    return png;
}

} // namespace LocalService
