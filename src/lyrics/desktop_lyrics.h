// The lyrics of the playing song as karaoke text floating on the desktop: a layered
// window (922 x 105) that is fully transparent except for the lyric pictures.
//
// Loading lyrics parses them into a timeline and renders every segment once into a
// highlight and a normal picture. Five times a second the player hands update() the
// play position: it finds the line and segment being sung, composes the frame from the
// ready pictures (the sung part of the current line in the highlight picture, the rest
// in the normal one, the coming line fading in) and presents it. No text is laid out
// while a song plays.
//
// In the two-row style lines alternate between the rows: even lines are sung in the
// top row (from the left edge) while the next line fades in in the bottom row (ending
// BOTTOM_ROW_MARGIN pixels from the right edge, touching the bottom edge); odd lines are
// sung in the bottom row while the next one waits in the top row. The first line of a
// timeline is its empty lead-in line, so before the first lyric line only that line is
// seen, fading in in the top row.
//
// Colours are 0x00BBGGRR. Everything runs on the UI thread, except the reading of a
// lyrics file, the drawing of its pictures and the freeing of the pictures a load or a
// reset replaces, which go to a thread of the object's own (LineImageLoader): a long
// lyrics file never keeps the UI thread busy.
#pragma once

#include "lyrics/layered_canvas.h"
#include "lyrics/line_image_cache.h"
#include "lyrics/line_image_loader.h"
#include "lyrics/lrc_timeline.h"
#include "platform/win/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrics {

inline constexpr int DESKTOP_STYLE_ONE_LINE = 0;
inline constexpr int DESKTOP_STYLE_TWO_ROWS = 1;
// The style key that selects two rows.
inline constexpr std::string_view TWO_ROW_STYLE_KEY = "Kavrin%Jox";
// The gap between the bottom row and the canvas's right edge, in pixels.
inline constexpr int BOTTOM_ROW_MARGIN = 20;
// The size of the desktop-lyrics window.
inline constexpr int DESKTOP_LYRICS_WIDTH = 922;
inline constexpr int DESKTOP_LYRICS_HEIGHT = 105;

class DesktopLyrics {
 public:
  DesktopLyrics();
  DesktopLyrics(const DesktopLyrics&) = delete;
  DesktopLyrics& operator=(const DesktopLyrics&) = delete;

  // Two rows for TWO_ROW_STYLE_KEY exactly, one line for anything else.
  void set_style(std::string_view key);
  // Makes the window a layered window of that size showing nothing. False when it
  // cannot (no such window, a size below 1).
  bool attach(win::Hwnd window, int width, int height);
  // Replaces the lyrics with those of an LRC file's bytes (UTF-8 or GBK), pictures
  // rendered in the font (size in pixels) and the two colours. The lyrics before go at
  // once; the file is read and its pictures drawn on the loader's thread, and taken in
  // as they are finished: first the timeline (until then, frames are empty), then the
  // pictures line by line in the timeline's order (a line whose pictures have not
  // arrived takes no room). The cursor, the fade and the style stay.
  bool load(std::string_view text, int font_size, std::string_view font_name, std::uint32_t highlight_colour,
            std::uint32_t normal_colour);
  // Whether the lyrics loaded last are still being read or drawn.
  bool loading() const;
  // Forgets the lyrics (and the pictures still being drawn for them) and shows an empty
  // frame: the player calls it when a song starts, so the lyrics of the last song do not
  // run over the next one.
  void reset();
  // Draws and presents the frame for the play position (ms).
  void update(std::int64_t position);

  // Compose the frame of each style from the cursor, the fade and the pictures onto
  // the canvas, without clearing or presenting it.
  void draw_one_line();
  void draw_two_rows();

  int style() const { return style_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int fade() const { return fade_; }  // opacity of the coming line in percent
  const LyricsCursor& cursor() const { return cursor_; }
  const LrcTimeline& timeline() const { return timeline_; }
  const LineImageCache& image_cache() const { return image_cache_; }
  const LayeredCanvas& canvas() const { return canvas_; }
  // How many pictures were rendered and taken in since the object was made: two per
  // segment with text of every load, none while playing.
  long pictures_rendered() const { return pictures_rendered_; }

 private:
  // Line k (1-based) with the karaoke sweep at (x, y): the segments before the cursor's
  // in the highlight picture, the cursor's cut at its permille, the rest normal.
  void draw_sung_line(int k, double x, double y);
  // Line k's normal pictures whole at (x, y), at an opacity when given.
  void draw_plain_line(int k, double x, double y, std::optional<float> alpha);
  // The picture's columns from .. from + width, unscaled, their left edge at (x, y);
  // at an opacity when given, else opaque.
  void draw_columns(const gdiplus::LoadedImage& image, double x, double y, double from, double width,
                    std::optional<float> alpha);
  const LineImages* line_images(int k) const;
  // Takes in what the loader has finished: the timeline, pictures of lines.
  void take_loaded();

  // What a frame shows follows from these and from the pictures alone; update() composes
  // and presents a frame only when they differ from those of the frame it presented
  // last. Anything that changes the pictures or the canvas forgets that frame.
  struct Frame {
    LyricsCursor cursor;
    int fade = 0;
    int style = 0;
    bool operator==(const Frame&) const = default;
  };

  LrcTimeline timeline_;
  LineImageCache image_cache_;
  LayeredCanvas canvas_;
  LyricsCursor cursor_;
  int width_ = 0;
  int height_ = 0;
  int style_ = DESKTOP_STYLE_ONE_LINE;
  LineImageStyle picture_style_;  // font and colours of the pictures
  int fade_ = 0;
  long pictures_rendered_ = 0;
  std::optional<Frame> presented_;
  // Last, so that its thread ends before the members it hands its work to go.
  LineImageLoader loader_;
};

}  // namespace lyrics
