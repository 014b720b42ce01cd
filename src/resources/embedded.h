// The pictures and files compiled into the program. Each is a span over constant bytes that live
// as long as the program; any thread may read them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace resources {

// A copy of carried bytes, for the calls that keep bytes of their own.
inline std::vector<std::uint8_t> copy_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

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

// The main window's pictures, PNGs with their signatures. Strips hold three frames side
// by side (normal, hover, pressed); a button shows its picture at its own size from its
// top-left corner, and each picture keeps its artwork to the part its control shows.
// Caption row: close 114 x 22 (38 x 22 frames), lyrics panel 102 x 34 (34 x 34 frames,
// art in their top-left 24 x 24), background and settings 90 x 22 (30 x 22 frames).
std::span<const std::uint8_t> player_close_strip();
std::span<const std::uint8_t> player_lyrics_panel_strip();
std::span<const std::uint8_t> player_background_strip();
std::span<const std::uint8_t> player_settings_strip();
// Round transport buttons, 147 x 49 (49 x 49 frames, art in their top-left 48 x 48).
std::span<const std::uint8_t> player_play_strip();
std::span<const std::uint8_t> player_pause_strip();
std::span<const std::uint8_t> player_previous_strip();
std::span<const std::uint8_t> player_next_strip();
// The bottom row: next page 72 x 24 (24 x 24 frames), clear history 69 x 23 (23 x 23
// frames), the search button 31 x 30 (normal, also shown pressed; hover).
std::span<const std::uint8_t> player_next_page_strip();
std::span<const std::uint8_t> player_clear_history_strip();
std::span<const std::uint8_t> player_search_normal();
std::span<const std::uint8_t> player_search_hover();
// Lyrics offset buttons, 34 x 50 each (art in the top-left 30 x 35).
std::span<const std::uint8_t> player_lyrics_back_normal();
std::span<const std::uint8_t> player_lyrics_back_hover();
std::span<const std::uint8_t> player_lyrics_back_pressed();
std::span<const std::uint8_t> player_lyrics_forward_normal();
std::span<const std::uint8_t> player_lyrics_forward_hover();
std::span<const std::uint8_t> player_lyrics_forward_pressed();
// The lyrics candidate toggle, 160 x 10 (normal, also shown pressed; hover): the pair
// shown while the candidate list is open, and the pair while it is closed.
std::span<const std::uint8_t> player_candidate_toggle_normal();
std::span<const std::uint8_t> player_candidate_toggle_hover();
std::span<const std::uint8_t> player_candidate_toggle_closed_normal();
std::span<const std::uint8_t> player_candidate_toggle_closed_hover();
// Menu icons: the lyrics-mode menu's 29 x 26, the tray menu's 23 x 23 (art in the middle
// 20 x 20 a menu shows).
std::span<const std::uint8_t> player_menu_window_lyrics();
std::span<const std::uint8_t> player_menu_desktop_lyrics();
std::span<const std::uint8_t> player_menu_show();
std::span<const std::uint8_t> player_menu_source();
std::span<const std::uint8_t> player_menu_play();
std::span<const std::uint8_t> player_menu_pause();
std::span<const std::uint8_t> player_menu_exit();
// The download icon, 29 x 26: the search list menu's item icon and the view-downloads
// button's normal picture; the button's hover and pressed pictures, 29 x 26.
std::span<const std::uint8_t> player_download_icon();
std::span<const std::uint8_t> player_view_downloads_hover();
std::span<const std::uint8_t> player_view_downloads_pressed();
// Page-tab icons: search 23 x 23, history 26 x 22, about 23 x 23.
std::span<const std::uint8_t> player_tab_search();
std::span<const std::uint8_t> player_tab_history();
std::span<const std::uint8_t> player_tab_about();
// The plate behind the volume slider, 14 x 14, drawn to be stretched over 80 x 22.
std::span<const std::uint8_t> player_volume();
// The cover before any song, 245 x 200 opaque, laid out to be squeezed into a circle.
std::span<const std::uint8_t> player_default_cover();
// The window's background picture, 4 x 4 opaque, stretched over the lower part.
std::span<const std::uint8_t> player_background();
// The downloader's toolbar: the hover picture, 61 x 61, stretched over each button, and
// the icons of "新建", "开始", "删除" and "暂停", 28 x 28.
std::span<const std::uint8_t> player_toolbar_hover();
std::span<const std::uint8_t> player_toolbar_new();
std::span<const std::uint8_t> player_toolbar_start();
std::span<const std::uint8_t> player_toolbar_delete();
std::span<const std::uint8_t> player_toolbar_pause();
// The downloader list's task states, 16 x 16: running, paused, failed, finished.
std::span<const std::uint8_t> player_task_running();
std::span<const std::uint8_t> player_task_paused();
std::span<const std::uint8_t> player_task_failed();
std::span<const std::uint8_t> player_task_finished();
// The music service's logo in the source-information window, 60 x 60.
std::span<const std::uint8_t> player_source_logo();

// The sizes, in pixels, the program icon is drawn at.
inline constexpr int PROGRAM_ICON_SIZES[] = {16, 24, 32, 48, 64, 72, 80, 96, 128, 256};

// The program icon of size x size pixels as a PNG file (with its signature); empty for
// a size that is not drawn.
std::span<const std::uint8_t> program_icon_png(int size);

// The window descriptions the program carries, one JSON text per window (resources/forms/).
std::span<const std::span<const std::uint8_t>> form_descriptions();

}  // namespace resources
