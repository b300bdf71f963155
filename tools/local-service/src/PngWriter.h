#pragma once

#include <cstdint>
#include <string>

namespace LocalService {

/// A small picture for thumbnails and avatars: a diagonal two-colour gradient with a
/// centred disc, encoded as an 8-bit RGB PNG. Colours are 0xRRGGBB.
std::string makePng(int width, int height, std::uint32_t fromColour, std::uint32_t toColour, std::uint32_t discColour);

} // namespace LocalService
