// The main window's carried pictures: each decodes at the size its control expects,
// every frame of a strip shows something and the frames differ, and a picture drawn
// larger than its control keeps its artwork to the part the control shows.
#include "platform/gdip/image.h"
#include "resources/embedded.h"
#include "support/pictures.h"
#include "ui_core/image_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

using Accessor = std::span<const std::uint8_t> (*)();

struct PictureCase {
  const char* name;
  Accessor bytes;
  int width, height;
  int frames;            // side by side; 1 for a single picture
  int shown_w, shown_h;  // the part of a frame its control shows
};

const PictureCase PICTURES[] = {
    {"close", resources::player_close_strip, 114, 22, 3, 38, 22},
    {"lyrics panel", resources::player_lyrics_panel_strip, 102, 34, 3, 24, 24},
    {"background", resources::player_background_strip, 90, 22, 3, 30, 22},
    {"settings", resources::player_settings_strip, 90, 22, 3, 30, 22},
    {"play", resources::player_play_strip, 147, 49, 3, 48, 48},
    {"pause", resources::player_pause_strip, 147, 49, 3, 48, 48},
    {"previous", resources::player_previous_strip, 147, 49, 3, 48, 48},
    {"next", resources::player_next_strip, 147, 49, 3, 48, 48},
    {"next page", resources::player_next_page_strip, 72, 24, 3, 24, 24},
    {"clear history", resources::player_clear_history_strip, 69, 23, 3, 23, 23},
    {"search", resources::player_search_normal, 31, 30, 1, 31, 30},
    {"search hover", resources::player_search_hover, 31, 30, 1, 31, 30},
    {"lyrics back", resources::player_lyrics_back_normal, 34, 50, 1, 30, 35},
    {"lyrics back hover", resources::player_lyrics_back_hover, 34, 50, 1, 30, 35},
    {"lyrics back pressed", resources::player_lyrics_back_pressed, 34, 50, 1, 30, 35},
    {"lyrics forward", resources::player_lyrics_forward_normal, 34, 50, 1, 30, 38},
    {"lyrics forward hover", resources::player_lyrics_forward_hover, 34, 50, 1, 30, 38},
    {"lyrics forward pressed", resources::player_lyrics_forward_pressed, 34, 50, 1, 30, 38},
    {"candidate toggle", resources::player_candidate_toggle_normal, 160, 10, 1, 160, 10},
    {"candidate toggle hover", resources::player_candidate_toggle_hover, 160, 10, 1, 160, 10},
    {"window lyrics", resources::player_menu_window_lyrics, 29, 26, 1, 29, 26},
    {"desktop lyrics", resources::player_menu_desktop_lyrics, 29, 26, 1, 29, 26},
    {"show window", resources::player_menu_show, 23, 23, 1, 23, 23},
    {"music source", resources::player_menu_source, 23, 23, 1, 23, 23},
    {"start playing", resources::player_menu_play, 23, 23, 1, 23, 23},
    {"pause playing", resources::player_menu_pause, 23, 23, 1, 23, 23},
    {"exit", resources::player_menu_exit, 23, 23, 1, 23, 23},
    {"download", resources::player_download_icon, 29, 26, 1, 29, 26},
    {"view downloads hover", resources::player_view_downloads_hover, 29, 26, 1, 29, 26},
    {"view downloads pressed", resources::player_view_downloads_pressed, 29, 26, 1, 29, 26},
    {"search tab", resources::player_tab_search, 23, 23, 1, 23, 23},
    {"history tab", resources::player_tab_history, 26, 22, 1, 26, 22},
    {"about tab", resources::player_tab_about, 23, 23, 1, 23, 23},
    {"volume", resources::player_volume, 14, 14, 1, 14, 14},
    {"default cover", resources::player_default_cover, 245, 200, 1, 245, 200},
    {"background picture", resources::player_background, 4, 4, 1, 4, 4},
};

using zuvo_test::alpha;

TEST(PlayerPicturesTest, EveryPictureDecodesAtItsSizeAndShowsOnlyWhereItsControlDoes) {
  for (const PictureCase& c : PICTURES) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<gdip::Bitmap> picture = ui::image_from_bytes(c.bytes());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), c.width);
    ASSERT_EQ(picture->height(), c.height);
    const int frame_w = c.width / c.frames;
    std::vector<std::vector<std::uint32_t>> frames(static_cast<std::size_t>(c.frames));
    for (int f = 0; f < c.frames; ++f) {
      int shown_solid = 0, hidden_visible = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < frame_w; ++x) {
          const std::uint32_t p = zuvo_test::pixel_at(*picture, f * frame_w + x, y);
          frames[static_cast<std::size_t>(f)].push_back(p);
          if (x < c.shown_w && y < c.shown_h) shown_solid += alpha(p) > 128;
          else hidden_visible += alpha(p) > 8;
        }
      EXPECT_GT(shown_solid, 0) << "frame " << f;
      EXPECT_EQ(hidden_visible, 0) << "frame " << f << " draws where its control does not show";
    }
    for (int f = 1; f < c.frames; ++f) EXPECT_NE(frames[0], frames[static_cast<std::size_t>(f)]) << "frame " << f;
  }
}

TEST(PlayerPicturesTest, StatesOfSeparatePicturesDiffer) {
  const std::pair<Accessor, Accessor> pairs[] = {
      {resources::player_search_normal, resources::player_search_hover},
      {resources::player_lyrics_back_normal, resources::player_lyrics_back_hover},
      {resources::player_lyrics_back_hover, resources::player_lyrics_back_pressed},
      {resources::player_lyrics_forward_normal, resources::player_lyrics_forward_hover},
      {resources::player_lyrics_forward_hover, resources::player_lyrics_forward_pressed},
      {resources::player_lyrics_back_normal, resources::player_lyrics_forward_normal},
      {resources::player_candidate_toggle_normal, resources::player_candidate_toggle_hover},
      {resources::player_download_icon, resources::player_view_downloads_hover},
      {resources::player_view_downloads_hover, resources::player_view_downloads_pressed},
  };
  for (const auto& [a, b] : pairs) {
    const std::span<const std::uint8_t> first = a(), second = b();
    EXPECT_FALSE(std::equal(first.begin(), first.end(), second.begin(), second.end()));
  }
}

}  // namespace
