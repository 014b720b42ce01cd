#include "ui_controls/text_label.h"

#include <cmath>
#include <utility>

#include "ui_controls/button_base.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/environment.h"
#include "ui_core/framework.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"
#include "ui_core/window_helpers.h"

namespace ui {
namespace {

using gdip::StringFormatFlags;

// One line that never wraps; or wrapping lines limited to whole lines, trailing spaces
// measured and nothing clipped.
constexpr StringFormatFlags SINGLE_LINE_FLAGS = StringFormatFlags::NoWrap;
constexpr StringFormatFlags WRAPPING_FLAGS = StringFormatFlags::NoFontFallback |
                                             StringFormatFlags::MeasureTrailingSpaces | StringFormatFlags::LineLimit |
                                             StringFormatFlags::NoClip;
constexpr float DEFAULT_LABEL_FONT_SIZE = 12.0f;

int round_half_away(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

TextLabel::~TextLabel() { destroy(); }

ControlBase* TextLabel::create(ParentRef parent, int left, int top, int width, int height, std::string_view text,
                               const TextLabelOptions& options) {
  return on_ui_thread([&]() -> ControlBase* {
    StringFormatHolder holder;
    holder.create(SINGLE_LINE_FLAGS, {}, false);
    holder.alignment(options.alignment);
    holder.trimming(options.trimming);
    holder.hotkey_prefix(gdip::HotkeyPrefix::None);
    if (options.word_wrap) holder.flags(WRAPPING_FLAGS);
    string_format_ = holder.take();

    text_colour_ = options.text_colour.value_or(LABEL_TEXT_COLOUR);
    if (!options.font_face && !options.font_size && !options.font_style) {
      store_font(nullptr);
    } else {
      const std::string face = options.font_face.value_or(font_family_name(g_default_font.get()));
      store_font(create_font_with_fallback(face, options.font_size.value_or(DEFAULT_LABEL_FONT_SIZE),
                                           options.font_style.value_or(0)));
    }
    vertical_alignment_ = LABEL_ALIGN_CENTRE;
    gradient_mode_ = options.gradient_mode;
    gradient_start_colour_ = options.gradient_start_colour;
    gradient_end_colour_ = options.gradient_end_colour;
    word_wrap_ = options.word_wrap;
    auto_text_colour_ = options.auto_text_colour;
    text_effect_ = options.text_effect;
    effect_colour_ = options.effect_colour;
    border_style_ = options.border_style;
    text_.assign(text);
    transition_pending_ = false;
    text_transition_interval_ = LABEL_TRANSITION_INTERVAL;
    text_transition_frames_ = LABEL_TRANSITION_FRAMES;
    ControlBase* made = ControlBase::create(parent, RectF{float(left), float(top), float(width), float(height)},
                                            TYPE_TEXT_LABEL, options.visible.value_or(true), false);
    if (!made) {  // nothing else would release them
      release_font();
      string_format_.reset();
    }
    return made;
  });
}

Lresult TextLabel::handle_message(Msg message, Wparam w, Lparam l) {
  if (const Lresult answer = filter_message(message, w, l); answer != -1) return answer;
  switch (message) {
    case win::WM_CREATE:
      measure();
      on_created();
      break;
    case win::WM_DESTROY:
      text_.clear();
      effect_colour_ = 0;
      release_font();
      string_format_.reset();
      break;
    case win::WM_PAINT: paint(); break;
    case UIM_FOCUS_GAINED:
    case UIM_FOCUS_LOST:
      if (focusable()) paint();
      break;
    case UIM_RESIZED: measure(); break;
    case UIM_BACKGROUND_CHANGED:
      if (auto_text_colour_) paint();
      break;
    case UIM_TRANSITION_END:
      transition_pending_ = false;
      text_transition_interval_ = text_transition_frames_ = 0;
      transition_frames(0, 0);
      break;
    default: break;
  }
  return -1;
}

void TextLabel::measure() {
  on_ui_thread([&] {
    gdip::Graphics* g = graphics();
    if (!g) return;
    RectF layout{};
    if (!word_wrap_) {
      layout = current_rect();
      layout.height = font_height(*g, font_);
    }
    RectF bounds{};
    if (!measure_string(*g, text_, font_, string_format_.get(), layout, bounds)) return;
    text_width_ = round_half_away(bounds.width);
    text_height_ = round_half_away(bounds.height);
  });
}

std::string TextLabel::text(std::optional<std::string_view> value, std::optional<int> transition_style,
                            std::optional<int> frames, std::optional<int> interval) {
  return on_ui_thread([&] {
    if (!value) return text_;
    if (transition_style) {
      transition_pending_ = true;
      ControlBase::transition_style(*transition_style);
      text_transition_frames_ = frames.value_or(LABEL_TRANSITION_FRAMES);
      text_transition_interval_ = interval.value_or(LABEL_TRANSITION_INTERVAL);
    } else {
      transition_pending_ = false;
      if (*value == text_) return text_;
    }
    text_.assign(*value);
    measure();
    repaint();
    return text_;
  });
}

std::string TextLabel::set_text_wide(std::optional<std::string_view> value, std::optional<int> transition_style,
                                     std::optional<int> frames, std::optional<int> interval) {
  return text(value, transition_style, frames, interval);
}

gdip::Argb TextLabel::text_colour(std::optional<gdip::Argb> value) {
  return set_and_repaint(*this, text_colour_, value);
}
gdip::Argb TextLabel::effect_colour(std::optional<gdip::Argb> value) {
  return set_and_repaint(*this, effect_colour_, value);
}
gdip::Argb TextLabel::gradient_start_colour(std::optional<gdip::Argb> value) {
  return set_and_repaint(*this, gradient_start_colour_, value);
}
gdip::Argb TextLabel::gradient_end_colour(std::optional<gdip::Argb> value) {
  return set_and_repaint(*this, gradient_end_colour_, value);
}
int TextLabel::gradient_mode(std::optional<int> value) { return set_and_repaint(*this, gradient_mode_, value); }
int TextLabel::vertical_alignment(std::optional<int> value) {
  return set_and_repaint(*this, vertical_alignment_, value);
}
int TextLabel::text_effect(std::optional<int> value) { return set_and_repaint(*this, text_effect_, value); }
std::int64_t TextLabel::border_style(std::optional<std::int64_t> value) {
  return set_and_repaint(*this, border_style_, value);
}
bool TextLabel::auto_text_colour(std::optional<bool> value) { return set_and_repaint(*this, auto_text_colour_, value); }

bool TextLabel::word_wrap(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value) {
      word_wrap_ = *value;
      if (string_format_)
        gdip::set_string_format_flags(*string_format_, word_wrap_ ? WRAPPING_FLAGS : SINGLE_LINE_FLAGS);
      repaint();
    }
    return word_wrap_;
  });
}

std::unique_ptr<gdip::Font> TextLabel::font_like_current(std::optional<std::string> family, std::optional<float> size,
                                                         std::optional<int> style) const {
  return create_font_with_fallback(family.value_or(font_family_name(font_)),
                                   size.value_or(font_ ? font_size_of(font_) : DEFAULT_LABEL_FONT_SIZE),
                                   style.value_or(font_style_of(font_)));
}

std::string TextLabel::font_family(std::optional<std::string> family) {
  return on_ui_thread([&] {
    if (family) replace_font(font_like_current(*family, {}, {}));
    return font_family_name(font_);
  });
}

int TextLabel::font_style(std::optional<int> style) {
  return on_ui_thread([&] {
    if (style) replace_font(font_like_current({}, {}, *style));
    return font_style_of(font_);
  });
}

int TextLabel::font_size(std::optional<int> size) {
  return on_ui_thread([&] {
    if (size) replace_font(font_like_current({}, static_cast<float>(*size), {}));
    return static_cast<int>(font_size_of(font_));
  });
}

void TextLabel::set_font(std::unique_ptr<gdip::Font> font) {
  on_ui_thread([&] {
    store_font(std::move(font));
    measure();
    repaint();
  });
}

void TextLabel::replace_font(std::unique_ptr<gdip::Font> made) {
  // A family, size or style no font can be made with keeps the font the label has.
  if (made) store_font(std::move(made));
  measure();
  repaint();
}

void TextLabel::store_font(std::unique_ptr<gdip::Font> font) {
  own_font_ = std::move(font);
  font_ = own_font_ ? own_font_.get() : g_default_font.get();
}

void TextLabel::release_font() {
  on_ui_thread([this] {
    own_font_.reset();
    font_ = g_default_font.get();
  });
}

gdip::StringTrimming TextLabel::trimming(std::optional<gdip::StringTrimming> value) {
  return on_ui_thread([&] {
    gdip::StringTrimming answer{};
    if (!string_format_) return answer;
    if (value) {
      gdip::set_string_format_trimming(*string_format_, *value);
      repaint();
    }
    gdip::get_string_format_trimming(*string_format_, answer);
    return answer;
  });
}

gdip::StringFormatFlags TextLabel::format_flags(std::optional<gdip::StringFormatFlags> value) {
  return on_ui_thread([&] {
    gdip::StringFormatFlags answer{};
    if (!string_format_) return answer;
    if (value) {
      gdip::set_string_format_flags(*string_format_, *value);
      repaint();
    }
    gdip::get_string_format_flags(*string_format_, answer);
    return answer;
  });
}

gdip::StringAlignment TextLabel::alignment(std::optional<gdip::StringAlignment> value) {
  return on_ui_thread([&] {
    if (value && string_format_) {
      gdip::set_string_format_align(*string_format_, *value);
      repaint();
    }
    return string_format_alignment(string_format_.get());
  });
}

void TextLabel::set_string_format(std::unique_ptr<gdip::StringFormat> format) {
  on_ui_thread([&] {
    string_format_ = std::move(format);
    measure();
    repaint();
  });
}

gdip::Argb TextLabel::colour_to_draw() {
  return auto_text_colour_ ? contrast_text_colour(window(), current_rect(), text_colour_) : text_colour_;
}

void TextLabel::paint() {
  on_ui_thread([this] { paint_now(); });
}

void TextLabel::paint_now() {
  if (transition_pending_) transition_frames(text_transition_frames_, text_transition_interval_);
  PaintContext context;
  if (!begin_paint(*this, context, std::nullopt, true)) return;
  gdip::Graphics& g = *context.graphics;
  const RectF r{0, 0, current_rect().width, current_rect().height};
  if (border_style_ != 0) draw_border(g, r, border_style_);
  // A gradient between two transparent colours laid over the bitmap leaves it as it is.
  const bool invisible_gradient = (gradient_start_colour_ >> 24) == 0 && (gradient_end_colour_ >> 24) == 0 &&
                                  g.compositing_mode() == gdip::CompositingMode::SourceOver;
  if (gradient_mode_ != GRADIENT_NONE && !invisible_gradient)
    fill_linear_gradient(g, r, gradient_start_colour_, gradient_end_colour_, gradient_mode_);
  if (!text_.empty()) {
    const RectF t{2, 2, r.width - 4, r.height - 4};
    gdip::set_clip_rect(g, t.x, t.y, t.width, t.height, gdip::CombineMode::Replace);
    const gdip::Argb colour = colour_to_draw();
    RectF text_rect = t;
    if (word_wrap_) {
      text_rect.height = r.height + font_height(g, font_) + 3;
    } else {
      float y = t.y + 2;
      if (vertical_alignment_ == LABEL_ALIGN_CENTRE)
        y = t.y + (t.height - static_cast<float>(text_height_)) / 2;
      else if (vertical_alignment_ == LABEL_ALIGN_BOTTOM)
        y = t.y + t.height - static_cast<float>(text_height_) - 2;
      text_rect = RectF{std::trunc(t.x), std::trunc(y), std::trunc(t.width), static_cast<float>(text_height_)};
    }
    paint_extra(text_rect);
    draw_text_glow(g, text_rect, text_, font_, colour, string_format_.get(), text_effect_, effect_colour_);
    gdip::reset_clip(g);
    if (host_keyboard_focus(host()) == this) draw_border(g, r, BORDER_FOCUS);
  }
  end_paint(*this, context);
}

}  // namespace ui
