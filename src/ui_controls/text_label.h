// The framework's text control: one text in a rectangle, with a font, a colour (or black
// or white chosen against the window's background), an optional glow, optional word
// wrapping, vertical alignment, an optional two-colour gradient behind it and an
// optional border. A text changed with transition options blends from the old picture
// to the new one. Labels are not focusable unless their owner makes them so.
//
// Texts are UTF-8. Setters called from a worker thread repaint through the window's
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdip/gdip.h"
#include "ui_core/control_base.h"

namespace ui {

// The text colour of a label created without one: black, alpha 210.
constexpr gdip::Argb LABEL_TEXT_COLOUR = 0xD2000000;
// No gradient behind the text.
constexpr int GRADIENT_NONE = -1;
// Vertical alignments (used without word wrap).
constexpr int LABEL_ALIGN_TOP = 0;
constexpr int LABEL_ALIGN_CENTRE = 1;
constexpr int LABEL_ALIGN_BOTTOM = 2;
// A text transition's frames and interval when not given.
constexpr int LABEL_TRANSITION_FRAMES = 5;
constexpr int LABEL_TRANSITION_INTERVAL = 60;

// The options of TextLabel::create; what is left out takes the default shown.
struct TextLabelOptions {
  std::optional<gdip::Argb> text_colour;  // LABEL_TEXT_COLOUR
  int gradient_mode = 0;                  // GRADIENT_NONE, or a LinearGradientMode 0-3
  gdip::Argb gradient_start_colour = 0;
  gdip::Argb gradient_end_colour = 0;
  bool word_wrap = false;
  bool auto_text_colour = false;  // white over a dark background, black over a light one
  // The font: g_default_font when none of the three is given; otherwise the face (the
  // default font's family when not given) at the size (12) in the style (0).
  std::optional<std::string> font_face;
  std::optional<float> font_size;
  std::optional<int> font_style;
  gdip::StringAlignment alignment = gdip::StringAlignment::Near;
  gdip::StringTrimming trimming = gdip::StringTrimming::None;
  int text_effect = 0;            // TEXT_EFFECT_GLOW or TEXT_EFFECT_OUTLINE, else none
  gdip::Argb effect_colour = 0;   // 0: chosen against the text colour
  std::int64_t border_style = 0;  // a draw_border style, 0 none
  std::optional<bool> visible;    // true
};

class TextLabel : public ControlBase {
 public:
  TextLabel() = default;
  ~TextLabel() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the label; the control, or null when refused.
  ControlBase* create(ParentRef parent, int left, int top, int width, int height, std::string_view text = {},
                      const TextLabelOptions& options = {});

  // Measures the text into text_width and text_height: with word wrap unbounded, else
  // in the label's width and one line's height.
  void measure();

  // Given a text: stores it, measures and repaints. With a transition style
  // (TRANSITION_*) the change blends over frames (LABEL_TRANSITION_FRAMES) at interval
  // ms (LABEL_TRANSITION_INTERVAL), even when the text is the same; without one, the
  // same text changes nothing. Answers the text.
  std::string text(std::optional<std::string_view> value = {}, std::optional<int> transition_style = {},
                   std::optional<int> frames = {}, std::optional<int> interval = {});
  // The same; the window's title is passed on through this one.
  std::string set_text_wide(std::optional<std::string_view> value = {}, std::optional<int> transition_style = {},
                            std::optional<int> frames = {}, std::optional<int> interval = {});

  // Property operations: given a value, store it and repaint; answer the value in force.
  gdip::Argb text_colour(std::optional<gdip::Argb> value = {});
  gdip::Argb effect_colour(std::optional<gdip::Argb> value = {});
  gdip::Argb gradient_start_colour(std::optional<gdip::Argb> value = {});
  gdip::Argb gradient_end_colour(std::optional<gdip::Argb> value = {});
  int gradient_mode(std::optional<int> value = {});
  int vertical_alignment(std::optional<int> value = {});
  int text_effect(std::optional<int> value = {});
  std::int64_t border_style(std::optional<std::int64_t> value = {});
  bool auto_text_colour(std::optional<bool> value = {});
  // Changes the flags to the wrapping or the single-line set; the measured size stays
  // until the next measure.
  bool word_wrap(std::optional<bool> value = {});

  // A new font with the family, style or size changed (the others kept); the text is
  // measured again.
  std::string font_family(std::optional<std::string> family = {});
  int font_style(std::optional<int> style = {});
  int font_size(std::optional<int> size = {});
  // Takes the font (null: g_default_font), measures, repaints.
  void set_font(std::unique_ptr<gdip::Font> font);
  const gdip::Font* font() const { return font_; }
  // Drops a font of the label's own; the label then draws with g_default_font.
  void release_font();

  gdip::StringTrimming trimming(std::optional<gdip::StringTrimming> value = {});
  gdip::StringFormatFlags format_flags(std::optional<gdip::StringFormatFlags> value = {});
  gdip::StringAlignment alignment(std::optional<gdip::StringAlignment> value = {});
  // Takes the format (null leaves the label without one), measures, repaints.
  void set_string_format(std::unique_ptr<gdip::StringFormat> format);
  gdip::StringFormat* string_format() const { return string_format_.get(); }

  int text_width() const { return text_width_; }
  int text_height() const { return text_height_; }
  bool transition_pending() const { return transition_pending_; }

  // Paints the label. Any thread: it runs on the UI thread.
  void paint();

 protected:
  // Called by paint just before the text is drawn, with the text's rectangle.
  virtual void paint_extra(RectF& text_rect) { (void)text_rect; }
  // Offered every message first; an answer other than -1 is the message's answer.
  virtual Lresult filter_message(Msg message, Wparam w, Lparam l) {
    (void)message, (void)w, (void)l;
    return -1;
  }
  // Called on WM_CREATE after the text is measured.
  virtual void on_created() {}

 private:
  void paint_now();
  void store_font(std::unique_ptr<gdip::Font> font);
  // A font of the current family, size and style with one of them replaced.
  std::unique_ptr<gdip::Font> font_like_current(std::optional<std::string> family, std::optional<float> size,
                                                std::optional<int> style) const;
  // Takes a font made by font_like_current, keeping the font the label has when none
  // could be made; measures, repaints.
  void replace_font(std::unique_ptr<gdip::Font> made);
  gdip::Argb colour_to_draw();

  const gdip::Font* font_ = nullptr;  // own_font_, or g_default_font
  std::unique_ptr<gdip::Font> own_font_;
  std::string text_;
  gdip::Argb text_colour_ = LABEL_TEXT_COLOUR;
  int gradient_mode_ = 0;
  gdip::Argb gradient_start_colour_ = 0;
  gdip::Argb gradient_end_colour_ = 0;
  bool word_wrap_ = false;
  int vertical_alignment_ = LABEL_ALIGN_CENTRE;
  int text_effect_ = 0;
  std::int64_t border_style_ = 0;
  bool auto_text_colour_ = false;
  gdip::Argb effect_colour_ = 0;
  std::unique_ptr<gdip::StringFormat> string_format_;
  int text_width_ = 0;
  int text_height_ = 0;
  bool transition_pending_ = false;
  int text_transition_interval_ = LABEL_TRANSITION_INTERVAL;
  int text_transition_frames_ = LABEL_TRANSITION_FRAMES;
};

}  // namespace ui
