#include "resources/embedded.h"

#include <cstddef>

namespace resources {
namespace data {
// Defined by the sources tools/embed.cmake generates.
extern const unsigned char title_bar_sprite[];
extern const std::size_t title_bar_sprite_size;
extern const unsigned char program_icon_ico[];
extern const std::size_t program_icon_ico_size;
extern const unsigned char font_aliases_conf[];
extern const std::size_t font_aliases_conf_size;
extern const unsigned char message_box_strip[];
extern const std::size_t message_box_strip_size;
extern const unsigned char message_box_icons[];
extern const std::size_t message_box_icons_size;
extern const unsigned char glow_button_sprite[];
extern const std::size_t glow_button_sprite_size;
extern const unsigned char check_box_sprite[];
extern const std::size_t check_box_sprite_size;
extern const unsigned char slider_thumb[];
extern const std::size_t slider_thumb_size;
extern const unsigned char slider_thumb_hover[];
extern const std::size_t slider_thumb_hover_size;
extern const unsigned char slider_thumb_pressed[];
extern const std::size_t slider_thumb_pressed_size;
extern const unsigned char slider_track[];
extern const std::size_t slider_track_size;
extern const unsigned char slider_secondary[];
extern const std::size_t slider_secondary_size;
extern const unsigned char slider_fill[];
extern const std::size_t slider_fill_size;
}  // namespace data

namespace {

std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

}  // namespace

std::span<const std::uint8_t> title_bar_sprite() { return {data::title_bar_sprite, data::title_bar_sprite_size}; }

std::span<const std::uint8_t> program_icon_ico() { return {data::program_icon_ico, data::program_icon_ico_size}; }

std::span<const std::uint8_t> font_aliases_conf() { return {data::font_aliases_conf, data::font_aliases_conf_size}; }

std::span<const std::uint8_t> message_box_strip() { return {data::message_box_strip, data::message_box_strip_size}; }

std::span<const std::uint8_t> message_box_icons() { return {data::message_box_icons, data::message_box_icons_size}; }

std::span<const std::uint8_t> glow_button_sprite() { return {data::glow_button_sprite, data::glow_button_sprite_size}; }

std::span<const std::uint8_t> check_box_sprite() { return {data::check_box_sprite, data::check_box_sprite_size}; }

// The icon file's entries are PNG files, so a size's PNG is the entry's own bytes: a
// directory of 6 bytes, then 16 bytes per entry (width and height in the first two,
// 0 meaning 256; the data's length and offset in the last eight).
std::span<const std::uint8_t> program_icon_png(int size) {
  const std::span<const std::uint8_t> ico = program_icon_ico();
  constexpr std::size_t DIRECTORY = 6, ENTRY = 16;
  if (size < 1 || size > 256 || ico.size() < DIRECTORY) return {};
  const std::size_t count = little_endian(ico, 4, 2);
  if (ico.size() < DIRECTORY + count * ENTRY) return {};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = DIRECTORY + i * ENTRY;
    const int width = ico[entry] == 0 ? 256 : ico[entry];
    const int height = ico[entry + 1] == 0 ? 256 : ico[entry + 1];
    if (width != size || height != size) continue;
    const std::size_t length = little_endian(ico, entry + 8, 4);
    const std::size_t offset = little_endian(ico, entry + 12, 4);
    if (offset > ico.size() || length > ico.size() - offset) return {};
    return ico.subspan(offset, length);
  }
  return {};
}

std::span<const std::uint8_t> slider_thumb() { return {data::slider_thumb, data::slider_thumb_size}; }

std::span<const std::uint8_t> slider_thumb_hover() { return {data::slider_thumb_hover, data::slider_thumb_hover_size}; }

std::span<const std::uint8_t> slider_thumb_pressed() { return {data::slider_thumb_pressed, data::slider_thumb_pressed_size}; }

std::span<const std::uint8_t> slider_track() { return {data::slider_track, data::slider_track_size}; }

std::span<const std::uint8_t> slider_secondary() { return {data::slider_secondary, data::slider_secondary_size}; }

std::span<const std::uint8_t> slider_fill() { return {data::slider_fill, data::slider_fill_size}; }

// The main window's pictures: each defines its data's declarations and its accessor.
#define ZUVO_PLAYER_PICTURE(name)                                         \
  namespace data {                                                       \
  extern const unsigned char player_##name[];                            \
  extern const std::size_t player_##name##_size;                         \
  }                                                                      \
  std::span<const std::uint8_t> player_##name() { return {data::player_##name, data::player_##name##_size}; }

ZUVO_PLAYER_PICTURE(close_strip)
ZUVO_PLAYER_PICTURE(lyrics_panel_strip)
ZUVO_PLAYER_PICTURE(background_strip)
ZUVO_PLAYER_PICTURE(settings_strip)
ZUVO_PLAYER_PICTURE(play_strip)
ZUVO_PLAYER_PICTURE(pause_strip)
ZUVO_PLAYER_PICTURE(previous_strip)
ZUVO_PLAYER_PICTURE(next_strip)
ZUVO_PLAYER_PICTURE(next_page_strip)
ZUVO_PLAYER_PICTURE(clear_history_strip)
ZUVO_PLAYER_PICTURE(search_normal)
ZUVO_PLAYER_PICTURE(search_hover)
ZUVO_PLAYER_PICTURE(lyrics_back_normal)
ZUVO_PLAYER_PICTURE(lyrics_back_hover)
ZUVO_PLAYER_PICTURE(lyrics_back_pressed)
ZUVO_PLAYER_PICTURE(lyrics_forward_normal)
ZUVO_PLAYER_PICTURE(lyrics_forward_hover)
ZUVO_PLAYER_PICTURE(lyrics_forward_pressed)
ZUVO_PLAYER_PICTURE(candidate_toggle_normal)
ZUVO_PLAYER_PICTURE(candidate_toggle_hover)
ZUVO_PLAYER_PICTURE(candidate_toggle_closed_normal)
ZUVO_PLAYER_PICTURE(candidate_toggle_closed_hover)
ZUVO_PLAYER_PICTURE(menu_window_lyrics)
ZUVO_PLAYER_PICTURE(menu_desktop_lyrics)
ZUVO_PLAYER_PICTURE(menu_show)
ZUVO_PLAYER_PICTURE(menu_source)
ZUVO_PLAYER_PICTURE(menu_play)
ZUVO_PLAYER_PICTURE(menu_pause)
ZUVO_PLAYER_PICTURE(menu_exit)
ZUVO_PLAYER_PICTURE(download_icon)
ZUVO_PLAYER_PICTURE(view_downloads_hover)
ZUVO_PLAYER_PICTURE(view_downloads_pressed)
ZUVO_PLAYER_PICTURE(tab_search)
ZUVO_PLAYER_PICTURE(tab_history)
ZUVO_PLAYER_PICTURE(tab_about)
ZUVO_PLAYER_PICTURE(volume)
ZUVO_PLAYER_PICTURE(default_cover)
ZUVO_PLAYER_PICTURE(background)
ZUVO_PLAYER_PICTURE(toolbar_hover)
ZUVO_PLAYER_PICTURE(toolbar_new)
ZUVO_PLAYER_PICTURE(toolbar_start)
ZUVO_PLAYER_PICTURE(toolbar_delete)
ZUVO_PLAYER_PICTURE(toolbar_pause)
ZUVO_PLAYER_PICTURE(task_running)
ZUVO_PLAYER_PICTURE(task_paused)
ZUVO_PLAYER_PICTURE(task_failed)
ZUVO_PLAYER_PICTURE(task_finished)
ZUVO_PLAYER_PICTURE(source_logo)

#undef ZUVO_PLAYER_PICTURE

}  // namespace resources
