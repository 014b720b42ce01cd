#include "ui_controls/button_base.h"

#include "platform/text/utf8.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <array>
#include <cmath>

namespace ui {

namespace {

// The colours of a state's body: fill, gradient top, gradient bottom, outer outline,
// inner outline, bottom shadow line. The gradient takes the window's background colour
// with the alphas given here; its entries in `colours` are unused.
struct StateColours {
  std::array<std::uint32_t, 6> colours;  // 0x00BBGGRR
  std::array<int, 6> alphas;
};

constexpr StateColours FADED_COLOURS = {{0xFFFFFF, 0, 0, 0x000000, 0xFFFFFF, 0x000000},
                                        {0x33, 0x33, 0x33, 0x23, 0x1E, 0x00}};
constexpr std::array<StateColours, 4> STATE_COLOURS = {{
    {{0xECECEC, 0, 0, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x00, 0x66, 0x50, 0x33, 0x19}},         // normal
    {{0xECECEC, 0, 0, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x15, 0x99, 0x46, 0x33, 0x1E}},         // hover
    {{0xECECEC, 0, 0xECECEC, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x99, 0x15, 0x46, 0x33, 0x0A}},  // pressed
    {{0xECECEC, 0, 0, 0x000000, 0xFFFFFF, 0x000000}, {0xCC, 0x33, 0x99, 0x50, 0x3D, 0x19}},         // focused
}};

bool is_known_state(int state) { return state >= BUTTON_FADED && state <= BUTTON_FOCUSED; }

const StateColours& colours_of(int state) {
  return state == BUTTON_FADED ? FADED_COLOURS : STATE_COLOURS[static_cast<std::size_t>(state)];
}

gdip::Argb entry(const StateColours& set, int i) { return rgb_to_argb(set.colours[i], set.alphas[i]); }

}  // namespace

float font_size_of(const gdip::Font* font) {
  float size = 0;
  if (!font || gdip::get_font_size(*font, size) != gdip::Status::Ok) return 0;
  return size;
}

int font_style_of(const gdip::Font* font) {
  gdip::FontStyle style{};
  if (!font || gdip::get_font_style(*font, style) != gdip::Status::Ok) return 0;
  return static_cast<int>(style);
}

ButtonBase::~ButtonBase() { destroy(); }

ControlBase* ButtonBase::create(ParentRef parent, int left, int top, int width, int height,
                                std::optional<std::string> caption, std::optional<gdip::Argb> text_colour,
                                std::optional<std::string> font_face, std::optional<int> font_size,
                                std::optional<int> font_style, std::optional<int> text_effect,
                                std::optional<gdip::Argb> effect_colour, std::optional<int> rounded,
                                std::optional<bool> visible) {
  return on_ui_thread([&]() -> ControlBase* {
    StringFormatHolder holder;
    holder.create(gdip::StringFormatFlags::NoWrap, {}, false);
    holder.alignment(gdip::StringAlignment::Near);
    holder.trimming(gdip::StringTrimming::None);
    holder.hotkey_prefix(gdip::HotkeyPrefix::Show);
    string_format_ = holder.take();

    text_colour_ = text_colour.value_or(BUTTON_TEXT_COLOUR);
    if (!font_face && !font_size && !font_style) {
      own_font_.reset();
      font_ = g_default_font.get();
    } else {
      own_font_ = create_font_with_fallback(font_face.value_or(font_family_name(g_default_font.get())),
                                            static_cast<float>(font_size.value_or(12)), font_style.value_or(0));
      font_ = own_font_ ? own_font_.get() : g_default_font.get();
    }
    text_effect_ = text_effect.value_or(0);
    effect_colour_ = effect_colour.value_or(0);
    caption_ = caption.value_or(std::string());
    if (rounded) {
      rounded_ = *rounded;
    } else {
      HostWindow* host = parent.control ? nullptr : host_of_window(parent.window);
      rounded_ = host ? host->frame_option() : 0;
    }
    state_ = BUTTON_NORMAL;

    ControlBase* made = ControlBase::create(parent, {float(left), float(top), float(width), float(height)},
                                            TYPE_PLAIN_BUTTON, visible.value_or(true), true, 0,
                                            BUTTON_TRANSITION_INTERVAL);
    if (!made) {
      // Nothing will ever draw with them: let them go now.
      string_format_.reset();
      release_font();
    }
    return made;
  });
}

bool ButtonBase::register_accelerator(ControlBase* control, std::string_view text) {
  if (!control || !control->window()) return false;
  // The key is the character itself (a whole UTF-8 sequence); one no single key
  // types (above U+00FF) leaves the control without a mnemonic rather than with the
  // key of its low byte.
  int key = 0;
  const std::size_t amp = text.find('&');
  if (amp != std::string_view::npos && amp + 1 < text.size()) {
    const char32_t c = text::decode_char(text, amp + 1);
    if (c <= 0xFF) key = static_cast<int>(c);
  }
  return win::send_message(control->window(), UIM_SET_ACCELERATOR, to_param(control), key) == 1;
}

Lresult ButtonBase::filter_message(Msg, Wparam, Lparam) { return -1; }

bool ButtonBase::paint_background(PaintContext&, int) { return false; }

bool ButtonBase::paint_content(PaintContext&, int, RectF&, RectF&) { return false; }

Lresult ButtonBase::handle_message(Msg message, Wparam w, Lparam l) {
  if (const Lresult answer = filter_message(message, w, l); answer != -1) return answer;
  switch (message) {
    case win::WM_CREATE:
      register_accelerator(this, caption_);
      break;
    case win::WM_DESTROY:
      string_format_.reset();
      release_font();
      break;
    case win::WM_PAINT:
      paint(state_);
      break;
    case win::WM_LBUTTONDOWN:
      if (focusable()) paint(BUTTON_PRESSED);
      break;
    case win::WM_LBUTTONUP:
      if (focusable()) paint(BUTTON_HOVER);
      break;
    case UIM_MOUSE_ENTER:
      transition_frames(BUTTON_TRANSITION_FRAMES);
      paint(BUTTON_HOVER);
      break;
    case UIM_MOUSE_LEAVE:
    case UIM_FOCUS_LOST:
      transition_frames(BUTTON_TRANSITION_FRAMES);
      paint(BUTTON_NORMAL);
      break;
    case UIM_FOCUS_GAINED:
      paint(BUTTON_FOCUSED);
      break;
    case UIM_BACKGROUND_CHANGED:
      if (type_id() == TYPE_PLAIN_BUTTON) paint(state_);
      break;
    case UIM_TRANSITION_END:
      transition_frames(0);
      break;
    default:
      break;
  }
  return -1;
}

// ---- Properties --------------------------------------------------------------------

std::string ButtonBase::caption(std::optional<std::string> text) {
  return on_ui_thread([&] {
    if (text && *text != caption_) {
      caption_ = *text;
      register_accelerator(this, caption_);
      repaint();
    }
    return caption_;
  });
}

gdip::Argb ButtonBase::text_colour(std::optional<gdip::Argb> value) {
  return set_and_repaint(*this, text_colour_, value);
}

int ButtonBase::text_effect(std::optional<int> value) { return set_and_repaint(*this, text_effect_, value); }

void ButtonBase::remake_font(std::optional<std::string> face, std::optional<float> size, std::optional<int> style) {
  std::unique_ptr<gdip::Font> made = create_font_with_fallback(face.value_or(font_family_name(font_)),
                                                               size.value_or(font_size_of(font_)),
                                                               style.value_or(font_style_of(font_)));
  // A size or style no font can be made with keeps the font the button has.
  if (made) {
    release_font();
    own_font_ = std::move(made);
    font_ = own_font_.get();
  }
  repaint();
}

std::string ButtonBase::font_face(std::optional<std::string> face) {
  return on_ui_thread([&] {
    if (face) remake_font(*face, {}, {});
    return font_family_name(font_);
  });
}

int ButtonBase::font_style(std::optional<int> style) {
  return on_ui_thread([&] {
    if (style) remake_font({}, {}, *style);
    return font_style_of(font_);
  });
}

int ButtonBase::font_size(std::optional<int> size) {
  return on_ui_thread([&] {
    if (size) remake_font({}, static_cast<float>(*size), {});
    return static_cast<int>(font_size_of(font_));
  });
}

void ButtonBase::set_font(std::unique_ptr<gdip::Font> font) {
  on_ui_thread([&] {
    release_font();
    own_font_ = std::move(font);
    font_ = own_font_ ? own_font_.get() : g_default_font.get();
    repaint();
  });
}

void ButtonBase::set_string_format(std::unique_ptr<gdip::StringFormat> format) {
  on_ui_thread([&] {
    string_format_ = std::move(format);
    repaint();
  });
}

gdip::Argb ButtonBase::effect_colour(std::optional<gdip::Argb> value) {
  return set_and_repaint(*this, effect_colour_, value);
}

int ButtonBase::rounded(std::optional<int> value) { return set_and_repaint(*this, rounded_, value); }

bool ButtonBase::auto_text_colour(std::optional<bool> value) {
  return set_and_repaint(*this, auto_text_colour_, value);
}

std::vector<std::uint8_t> ButtonBase::icon(std::optional<std::vector<std::uint8_t>> bytes) {
  return set_and_repaint(*this, icon_, std::move(bytes));
}

int ButtonBase::icon_layout(std::optional<int> value) { return set_and_repaint(*this, icon_layout_, value); }

int ButtonBase::content_offset_x(std::optional<int> value) { return set_and_repaint(*this, content_offset_x_, value); }

int ButtonBase::content_offset_y(std::optional<int> value) { return set_and_repaint(*this, content_offset_y_, value); }

int ButtonBase::icon_text_gap(std::optional<int> value) { return set_and_repaint(*this, icon_text_gap_, value); }

void ButtonBase::release_font() {
  on_ui_thread([this] {
    own_font_.reset();
    font_ = g_default_font.get();
  });
}

// ---- Painting ----------------------------------------------------------------------

gdip::Argb ButtonBase::drawn_text_colour() {
  return auto_text_colour_ ? contrast_text_colour(window(), current_rect(), text_colour_) : text_colour_;
}

void ButtonBase::paint_default_background(gdip::Graphics& g, const RectF& area, int state) {
  const StateColours& set = colours_of(state);
  const std::uint32_t background = host() ? static_cast<std::uint32_t>(host()->background_colour) & 0xFFFFFF : 0;
  RectF body = area;
  body.height -= 1;
  if (rounded_) {
    const auto path = rounded_rect_path(area, 4);
    if (path) clip_to_path(g, *path);
  }
  fill_rounded_rect(g, body, 3, entry(set, 0));
  fill_linear_gradient(g, body, rgb_to_argb(background, set.alphas[1]), rgb_to_argb(background, set.alphas[2]), 1);
  if (rounded_) {
    gdip::reset_clip(g);
    draw_rounded_rect(g, body, 3, entry(set, 3));
    adjust_rect_f(body, 1, 1, -2, -2);
    draw_rounded_rect(g, body, 3, entry(set, 4));
  } else {
    draw_border(g, body, entry(set, 3));
    adjust_rect_f(body, 1, 1, -2, -2);
    draw_border(g, body, entry(set, 4));
  }
  draw_line(g, entry(set, 5), body.x, body.height + 2, body.width, body.height + 2);
}

void ButtonBase::paint(std::optional<int> state, bool present) {
  on_ui_thread([&] {
    if (state) state_ = *state;
    const int drawn = is_known_state(state_) ? state_ : BUTTON_NORMAL;
    PaintContext context;
    if (!begin_paint(*this, context, RectF{0, 0, current_rect().width, current_rect().height}, present)) return;
    gdip::Graphics& g = *context.graphics;
    const RectF area = context.rect;
    if (!paint_background(context, drawn)) paint_default_background(g, area, drawn);

    RectF content = area;
    adjust_rect_f(content, 1, 1, -2, -2);
    gdip::set_clip_rect(g, content.x, content.y, content.width, content.height, gdip::CombineMode::Replace);
    const gdip::Bitmap* const picture = icon_.decoded();
    RectF measured{};
    if (!caption_.empty())
      measure_text(g, caption_, font_, string_format_.get(), 0, utf16_length(caption_), content, measured);
    RectF text_rect{};
    RectF icon_rect{};
    layout_icon_and_text(picture, icon_layout_, area, measured, content_offset_x_, content_offset_y_,
                         icon_text_gap_, text_rect, icon_rect);
    if (drawn == BUTTON_PRESSED) {
      adjust_rect_f(text_rect, 1, 1);
      adjust_rect_f(icon_rect, 1, 1);
    }
    const bool no_focus_cue = paint_content(context, drawn, text_rect, icon_rect);
    if (picture) draw_image_at(g, *picture, icon_rect);
    if (!caption_.empty())
      draw_text_glow(g, text_rect, caption_, font_, drawn_text_colour(), string_format_.get(), text_effect_,
                     effect_colour_);
    gdip::reset_clip(g);
    if (!no_focus_cue && host_keyboard_focus(host()) == this)
      draw_border(g, {area.x + 2, area.y + 2, area.width - 4, area.height - 5}, BORDER_FOCUS);
    end_paint(*this, context);
  });
}

}  // namespace ui
