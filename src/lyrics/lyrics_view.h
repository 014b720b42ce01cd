// The lyrics panel of the main window: the lines of an LRC file in a vertical list that
// scrolls with the music, the current line drawn with a glow, and a drag with which the
// user pulls the list to another line; when the drag ends, the panel reports the play
// position at which the line under the marker starts through its seek callback.
//
// The panel reads LRC files itself (its own small parser, below): time tags "[mm:ss.ff]"
// (several on a line give one line each) and the "offset" tag. The file's bytes are
// UTF-8 (with or without a byte-order mark) or GBK; the lines are kept as UTF-8.
//
// Layout: every line is line_height() = font size + 8 pixels high. The current line's
// top sits one line height above the middle of the panel and climbs one more line
// height over the line's duration; the drag marker lies on the same height. Lines run
// LYRICS_LEAD_MS ahead of the position given, and an LRC offset delays (positive) or
// brings forward (negative) every line.
//
// Every operation may be called from any thread: it runs on the UI thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/control_base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrics {

// How far the lines run ahead of the position the panel is given, in ms.
inline constexpr std::int32_t LYRICS_LEAD_MS = 250;

// Line times are kept within 0 .. MAX_LYRICS_TIME_MS (about 24 days); larger tags are
// cut to it.
inline constexpr std::int32_t MAX_LYRICS_TIME_MS = 0x7FFFFFFF;

// Mouse states of the panel.
inline constexpr int MOUSE_OUTSIDE = 1;
inline constexpr int MOUSE_OVER = 2;
inline constexpr int MOUSE_DRAGGING = 3;

// One timed line: when it starts (ms, the file's time without the offset) and its text.
struct LyricsLine {
  std::int32_t time = 0;
  std::string text;  // UTF-8
  bool operator==(const LyricsLine&) const = default;
};

// What the panel takes from an LRC file: its lines sorted by time (lines of the same
// time in file order) and the value of its last "offset" tag (0 without one).
struct PanelLyrics {
  std::vector<LyricsLine> lines;
  std::int32_t offset = 0;
};

// Parses an LRC file's bytes. Each line's tags are read from its start: a tag is "[",
// a name, ":", a value and "]". A name starting with a digit makes a time tag (name
// minutes, value seconds with a fraction of 1 to 3 digits: tenths, hundredths or ms;
// further digits are dropped); "offset" (any case) sets the offset (a signed whole
// number of ms); other names (ti, ar, ...) are skipped. The text of the line's records
// is what follows the last tag read. A "[" without a ":" and a "]" after it ends the
// scan of that line; it makes no record. Reading stops at the first zero byte. At most
// MAX_LYRIC_LINES lines are kept, their texts cut to MAX_LYRIC_TEXT_BYTES (lrc_tag.h).
PanelLyrics parse_panel_lyrics(std::string_view bytes);

// A number as decimal text, with a leading "0" when it is 0 to 9.
std::string two_digit_text(int number);

// The 1-based line current at target (ms, lead included) for lines sorted by time and
// the offset: 0 before the first line, the number of lines after the last one; a
// target equal to a line's start still belongs to the line before it.
int find_line(const std::vector<LyricsLine>& lines, std::int32_t offset, std::int64_t target);

// Called when a drag ends on another time, with the play position (whole seconds, at
// least 0) at which the picked time shows (its time plus the file's offset, less the
// lead), truncated, but never before the first whole second at which the line under the
// marker is current: after the seek that line is the current one. (A line shorter than a
// second may hold no such second; the seek then goes to the line after it.) A position
// the player shifted before handing it to set_position is for the callback to shift back.
using SeekCallback = std::function<void(int seconds)>;

// The options of LyricsView::create; what is left out takes the default shown.
struct LyricsViewOptions {
  gdip::Argb background_colour = 0;  // fills the panel before drawing
  std::string font_face = "微软雅黑";
  float font_size = 12;
  int font_style = 0;
  gdip::Argb text_colour = 0xC8FFFFFF;
  // The glow of the current line and of the drag time; rgb_to_argb(0x8050FF) when none.
  std::optional<gdip::Argb> highlight_colour;
  gdip::Argb marker_colour = 0x64FFFFFF;  // the drag marker line
  SeekCallback seek_callback;
  win::Cursor cursor = win::IDC_HAND;
  bool visible = true;
};

class LyricsView : public ui::ControlBase {
 public:
  LyricsView() = default;
  ~LyricsView() override;

  ui::Lresult handle_message(ui::Msg message, ui::Wparam w, ui::Lparam l) override;

  // Creates the panel (the control, or null when refused). Called again on a created
  // panel, it takes the new colours, font, sizes and callback and keeps its lines and
  // its place on the window; nothing is repainted until the next position.
  ui::ControlBase* create(ui::ParentRef parent, int x, int y, int width, int height,
                          const LyricsViewOptions& options = {});

  // Replaces the lines with those of an LRC file's bytes and repaints; the offset,
  // scroll and current line start again from the new file. Empty bytes clear the panel.
  void set_lyrics(std::string_view bytes);
  void set_seek_callback(SeekCallback callback);

  // Moves the list to a play position (seconds). Ignored while the user drags and
  // while there are no lines; before the first line nothing moves.
  void set_position(double seconds);

  // Paints the panel.
  void paint();

  // The panel's state, for the player and for tests.
  int line_count() const;
  std::vector<LyricsLine> lines() const;
  std::int32_t offset() const;
  int current_line() const;   // 1-based; 0 before the first line
  float progress() const;     // of the current line, 0 to 1
  int scroll() const;         // px
  int mouse_state() const;    // MOUSE_*; 0 before the mouse came
  std::int32_t picked_time() const;  // ms, line time under the drag marker
  int line_height() const;
  int half_height() const;

 private:
  void paint_now();
  // Draws line `index` with its top at y; false for an index outside the lines.
  bool draw_line(gdip::Graphics& g, int index, float y);
  // Makes the picture of the lines first to last (and a few more) unless the one
  // made last holds them with the same current line.
  void prepare_strip(int first, int last);
  // Draws the lines first to last again in the picture, with the parts of their
  // neighbours around them.
  void redraw_strip_lines(int first, int last);
  // Forgets the picture of the lines and what the panel showed: the next position repaints.
  void drop_strip() {
    strip_first_ = 0;
    shown_.reset();
  }
  void time_at_scroll(int line);
  // What a drag ending now reports to the seek callback (see SeekCallback).
  int seek_seconds() const;
  void follow_drag(int y);
  void press(int y);
  void release();

  std::vector<LyricsLine> lines_;
  std::int32_t offset_ = 0;
  int line_height_ = 20;
  int half_height_ = 0;
  int width_ = 0;
  int height_ = 0;
  int scroll_ = 0;
  int current_line_ = 0;
  int mouse_state_ = 0;
  std::int32_t picked_time_ = 0;
  float progress_ = 0;
  std::int64_t target_ = 0;
  int drag_anchor_ = 0;
  std::int32_t drag_start_time_ = 0;
  std::unique_ptr<gdip::Font> font_;
  gdip::Argb background_colour_ = 0;
  gdip::Argb text_colour_ = 0xC8FFFFFF;
  gdip::Argb highlight_colour_ = 0;
  gdip::Argb marker_colour_ = 0x64FFFFFF;
  ui::StringFormatHolder string_format_;
  SeekCallback seek_callback_;
  // The lines around the visible ones drawn once, glow included, and composed at the
  // scroll offset: a frame between line changes only moves this picture.
  std::unique_ptr<gdip::Bitmap> strip_;
  std::unique_ptr<gdip::Graphics> strip_graphics_;
  int strip_first_ = 0;  // 0: no picture
  int strip_last_ = 0;
  int strip_current_ = 0;
  // The scroll and current line of the last picture painted; a position that changes
  // neither shows the same picture and is not painted again.
  std::optional<std::pair<int, int>> shown_;
};

}  // namespace lyrics
