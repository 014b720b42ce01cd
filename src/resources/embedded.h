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

// The message box's background strip, a 2 x 160 RGBA PNG (with its signature) whose
// first column the box stretches across its width in three bands.
std::span<const std::uint8_t> message_box_strip();

// The message box's icons, a 200 x 40 RGBA PNG (with its signature) of five 40 x 40
// cells: error, warning, question, information, done.
std::span<const std::uint8_t> message_box_icons();

// The glow button's glyph cells, a 55 x 28 RGBA PNG (with its signature): normal,
// hover, pressed and a spare cell, 13 x 28 each at x 0, 14, 28 and 42.
std::span<const std::uint8_t> glow_button_sprite();

// The check box's frames, a 68 x 17 RGBA PNG stored without its 8-byte signature:
// unchecked, unchecked under the mouse, checked, checked under the mouse.
std::span<const std::uint8_t> check_box_sprite();

// The slider's skins, PNGs with their signatures: the thumb at rest, under the mouse and
// pressed (15 x 15 each), and the track, secondary and fill bars (107 x 15 each, drawn
// nine-grid with the centre {4, 5, 97, 6}).
std::span<const std::uint8_t> slider_thumb();
std::span<const std::uint8_t> slider_thumb_hover();
std::span<const std::uint8_t> slider_thumb_pressed();
std::span<const std::uint8_t> slider_track();
std::span<const std::uint8_t> slider_secondary();
std::span<const std::uint8_t> slider_fill();

// The sizes, in pixels, the program icon is drawn at.
inline constexpr int PROGRAM_ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// The program icon of size x size pixels as a PNG file (with its signature); empty for
// a size that is not drawn.
std::span<const std::uint8_t> program_icon_png(int size);

}  // namespace resources
