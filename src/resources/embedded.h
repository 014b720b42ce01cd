// The pictures and files compiled into the program. Each is a span over constant bytes that live
// as long as the program; any thread may read them.
#pragma once

#include <cstdint>
#include <span>

namespace resources {

// The title-bar button sprite: a 729 x 20 RGBA PNG stored without its 8-byte
// signature (decode it with the flag that puts the signature back).
std::span<const std::uint8_t> title_bar_sprite();

// The program icon as an icon file holding one PNG per size of PROGRAM_ICON_SIZES.
std::span<const std::uint8_t> program_icon_ico();

// The fontconfig file that maps the font names the program asks for ("宋体", "微软雅黑"
// ...) to installed fonts.
std::span<const std::uint8_t> font_aliases_conf();

// The sizes, in pixels, the program icon is drawn at.
inline constexpr int PROGRAM_ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// The program icon of size x size pixels as a PNG file (with its signature); empty for
// a size that is not drawn.
std::span<const std::uint8_t> program_icon_png(int size);

}  // namespace resources
