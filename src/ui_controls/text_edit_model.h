// The text of one text edit and what is derived from it: the text, its lines split at
// CR LF and, after a layout pass, each line's box and the size of the whole content.
//
// Positions are 1-based byte positions of the UTF-8 text: position p stands before byte
// p, and the valid positions run from 1 to length() + 1. A position handed in that lies
// inside a multi-byte character is moved back to that character's start, so no edit
// ever splits a character; the text the model holds is always well-formed UTF-8 (an
// invalid byte given to it becomes U+FFFD).
//
// Lines are separated by CR LF and by nothing else: a lone LF is dropped when the text
// is stored, a lone CR stays an ordinary character. A single-line model keeps only the
// text before the first CR LF.
//
// A change re-splits and re-measures only the lines it touches, so a keystroke costs
// the same in a text of ten lines and in one of a hundred thousand. Line boxes of
// changed lines are {0, 0, 0, 0} until the next layout.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The display mode that masks the text (the edit's password mode).
constexpr int DISPLAY_MODE_MASKED = 2;
// Layout modes: bit 0 no wrapping (and a horizontal bar), bit 1 a vertical bar; exactly
// LAYOUT_MODE_WRAP wraps lines at the view's width.
constexpr int LAYOUT_MODE_NO_WRAP = 1;
constexpr int LAYOUT_MODE_VERTICAL_BAR = 2;
constexpr int LAYOUT_MODE_WRAP = 2;

class TextEditModel {
 public:
  // Normalises and stores the text and rebuilds the line table; keeps the display mode
  // and a copy of the mask. The caller's variable receives the text as stored (cut to
  // its first line without multi_line, lone LFs gone, invalid bytes replaced).
  void set_text(std::string& text, bool multi_line, int display_mode, std::string_view mask);
  void set_text(std::string_view text, bool multi_line, int display_mode, std::string_view mask);

  // Measures the reference character (line_height, char_width) and every line that
  // changed since the last layout with the same font, format, mode and (when wrapping)
  // view width; any other layout measures every line.
  void layout(const gdip::Graphics& graphics, const RectF& view_rect, const gdip::Font* font,
              const gdip::StringFormat* format, int layout_mode);
  // Makes the next layout measure every line (a new font, a new format).
  void invalidate_layout() { layout_key_valid_ = false; }

  // The line's text without its CR LF, or its first `count` bytes (never splitting a
  // character). In display form a masked model shows one mask per character, any other
  // turns each space (and each character that would start a new row, such as a lone
  // CR) into a tab. Empty for an invalid line.
  std::string line_text(int line, std::optional<int> count = {}, bool display = false) const;
  // Number of characters of the line's text; 0 for an invalid line.
  int line_length(int line) const;
  // The bytes between two positions, in either order.
  std::string substring(int a, int b) const;
  // Removes the bytes between two positions (in either order).
  void delete_range(int a, int b, bool multi_line);
  // Inserts the text at the position.
  void insert_at(int position, std::string_view text, bool multi_line);
  // Replaces the bytes between two positions with the text: delete_range and insert_at
  // in one step.
  void replace_range(int a, int b, std::string_view text, bool multi_line);

  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  int line_count() const { return static_cast<int>(lines_.size()); }
  bool is_valid_line(int line) const { return line >= 1 && line <= line_count(); }
  int line_start(int line) const { return is_valid_line(line) ? lines_[line - 1].start : 0; }
  // The line's box in content coordinates; {0, 0, 0, 0} for an invalid line or one not
  // laid out since it changed.
  RectF line_rect(int line) const;
  // The line holding the position (1 for an empty model).
  int line_of_position(int position) const;
  int line_height() const { return line_height_; }
  int char_width() const { return char_width_; }
  int content_width() const { return content_width_; }
  int content_height() const { return content_height_; }
  int display_mode() const { return display_mode_; }
  const std::string& mask_text() const { return mask_text_; }

 private:
  struct Line {
    int start = 1;        // 1-based byte position of the first byte
    bool measured = false;
    float width = 0;
    float height = 0;
    float y = 0;
  };
  // Whether the layout key still matches (font, format, mode, wrapping width).
  struct LayoutKey {
    const gdip::Font* font = nullptr;
    const gdip::StringFormat* format = nullptr;
    int mode = 0;
    float wrap_width = 0;
    bool operator==(const LayoutKey&) const = default;
  };

  int snap(int position) const;
  int line_end(int line) const;  // position just past the line's text (its CR, or the end)
  void rebuild_lines();
  void measure_line(const gdip::Graphics& graphics, Line& line, int index, const RectF& box, const gdip::Font* font,
                    const gdip::StringFormat* format, int mode) const;

  std::string text_;
  std::vector<Line> lines_;
  int content_width_ = 0;
  int content_height_ = 0;
  int line_height_ = 0;
  int char_width_ = 0;
  int display_mode_ = 0;
  std::string mask_text_;

  LayoutKey layout_key_;
  bool layout_key_valid_ = false;
  bool uniform_heights_ = true;  // every line is line_height_ high: y follows from the index
  // The lines changed since the last layout, as a 0-based index range (empty: lo > hi).
  int dirty_lo_ = 0;
  int dirty_hi_ = -1;
  bool width_rescan_ = false;  // the widest line changed: content_width_ is scanned again
};

}  // namespace ui
