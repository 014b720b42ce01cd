// The middle layer of every push-button-like control (plain, glow, image, strip-image
// buttons and the check box): a caption with an "&" mnemonic, a font and string
// format, a text colour with an optional glow, an optional icon beside the caption,
// and four visual states driven by the framework's messages and painted with a
// 4-frame cross-fade.
//
// A derived class shapes the look through three hooks: paint_background (answer true
// to skip the drawn body), paint_content (may move the text and icon rectangles;
// answer true to skip the focus cue) and filter_message (anything but -1 is answered
// at once and the button does nothing more with the message). The hooks' defaults are
// the plain look; ButtonBase itself is only made as one of its derived classes.
//
// Property operations get and set in one: with a value they store it and repaint
// (even when it is unchanged, except the caption), and they answer the current value.
// Called from a worker thread they run on the UI thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_controls/encoded_picture.h"
#include "ui_core/control_base.h"
#include "ui_core/paint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Visual states. BUTTON_FADED is never set by the button's own messages; it paints
// the faint colour set.
constexpr int BUTTON_FADED = -1;
constexpr int BUTTON_NORMAL = 0;
constexpr int BUTTON_HOVER = 1;
constexpr int BUTTON_PRESSED = 2;
constexpr int BUTTON_FOCUSED = 3;

// The caption colour of a button made without one: black at alpha 210.
constexpr gdip::Argb BUTTON_TEXT_COLOUR = 0xD2000000;
// The interval of the hover, leave and focus-loss fades, and their frame count.
constexpr int BUTTON_TRANSITION_INTERVAL = 60;
constexpr int BUTTON_TRANSITION_FRAMES = 4;

// The font's size in pixels (0 for no font) and its FontStyle bits (0 for no font).
float font_size_of(const gdip::Font* font);
int font_style_of(const gdip::Font* font);

class ButtonBase : public ControlBase {
 public:
  ~ButtonBase() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the button on a window or under a control (type TYPE_PLAIN_BUTTON; a
  // derived class sets its own type when it receives WM_CREATE). The font is
  // g_default_font when none of face, size and style is given; otherwise a font of the
  // face (default: the default font's family), size (12) and style (0). rounded
  // defaults to the window host's frame option (0 under a control). The button is
  // focusable, fades at BUTTON_TRANSITION_INTERVAL and is painted once before this
  // returns. Null when the parent cannot take the control.
  ControlBase* create(ParentRef parent, int left, int top, int width, int height,
                      std::optional<std::string> caption = {}, std::optional<gdip::Argb> text_colour = {},
                      std::optional<std::string> font_face = {}, std::optional<int> font_size = {},
                      std::optional<int> font_style = {}, std::optional<int> text_effect = {},
                      std::optional<gdip::Argb> effect_colour = {}, std::optional<int> rounded = {},
                      std::optional<bool> visible = {});

  // UTF-8; an "&" before a character marks the mnemonic. A different text is stored,
  // its mnemonic registered with the window, and the button repainted; the same text
  // changes nothing.
  std::string caption(std::optional<std::string> text = {});
  gdip::Argb text_colour(std::optional<gdip::Argb> value = {});
  // TEXT_EFFECT_GLOW or TEXT_EFFECT_OUTLINE draw a halo behind the caption.
  int text_effect(std::optional<int> value = {});
  // The font's family, style (FontStyle bits) and size (whole pixels): setting one
  // makes a new font with the other two kept.
  std::string font_face(std::optional<std::string> face = {});
  int font_style(std::optional<int> style = {});
  int font_size(std::optional<int> size = {});
  // The caption font: g_default_font or one the button owns.
  const gdip::Font* font() const { return font_; }
  // Takes the font over (null: g_default_font) and repaints.
  void set_font(std::unique_ptr<gdip::Font> font);
  gdip::StringFormat* string_format() const { return string_format_.get(); }
  // Takes the format over, releasing the one held, and repaints.
  void set_string_format(std::unique_ptr<gdip::StringFormat> format);
  // The halo's colour; 0 lets the text routine choose one against the text colour.
  gdip::Argb effect_colour(std::optional<gdip::Argb> value = {});
  // Non-zero: the body is clipped to a rounded rectangle and outlined with round corners.
  int rounded(std::optional<int> value = {});
  // The caption white over a dark window background, black over a light one, with the
  // text colour's alpha.
  bool auto_text_colour(std::optional<bool> value = {});
  // An encoded picture drawn beside the caption; empty for none.
  std::vector<std::uint8_t> icon(std::optional<std::vector<std::uint8_t>> bytes = {});
  // The placement of icon and caption (layout_icon_and_text types 0-6) and its offsets.
  int icon_layout(std::optional<int> value = {});
  int content_offset_x(std::optional<int> value = {});
  int content_offset_y(std::optional<int> value = {});
  int icon_text_gap(std::optional<int> value = {});
  // Drops a font of the button's own; the button then draws with g_default_font.
  void release_font();
  // Paints the state (stored as the current one; the current one when not given) into
  // the bitmap. present: the image replaces the old one and is published (or fades in).
  // A state outside BUTTON_FADED..BUTTON_FOCUSED paints as BUTTON_NORMAL.
  void paint(std::optional<int> state = {}, bool present = true);
  int state() const { return state_; }

  // Tells the control's window which Alt+key activates the control: the character
  // after the text's first "&" (none, which removes the control's entry, when there is
  // no "&" or nothing after it). False when the control has no window or the window
  // did not take it.
  static bool register_accelerator(ControlBase* control, std::string_view text);

 protected:
  ButtonBase() = default;

  // Draws the body for the state; true when it did, so the default body is skipped.
  virtual bool paint_background(PaintContext& context, int state);
  // May move the caption's and the icon's rectangles; true: no focus cue.
  virtual bool paint_content(PaintContext& context, int state, RectF& text_rect, RectF& icon_rect);
  // Sees every message first; an answer other than -1 is the button's answer.
  virtual Lresult filter_message(Msg message, Wparam w, Lparam l);

  // The caption's colour as drawn (auto_text_colour applied).
  gdip::Argb drawn_text_colour();

 private:
  void paint_default_background(gdip::Graphics& graphics, const RectF& area, int state);
  // Replaces the font with one made from the current family, size and style, with
  // those given replaced.
  void remake_font(std::optional<std::string> face, std::optional<float> size, std::optional<int> style);

  int state_ = BUTTON_NORMAL;
  std::string caption_;
  const gdip::Font* font_ = nullptr;
  std::unique_ptr<gdip::Font> own_font_;
  int text_effect_ = 0;
  gdip::Argb text_colour_ = 0;
  int rounded_ = 0;
  std::unique_ptr<gdip::StringFormat> string_format_;
  gdip::Argb effect_colour_ = 0;
  bool auto_text_colour_ = false;
  EncodedPicture icon_;
  int icon_layout_ = 0;
  int content_offset_x_ = 0;
  int content_offset_y_ = 0;
  int icon_text_gap_ = 0;
};

}  // namespace ui
