#include "ui_controls/message_box.h"

#include "resources/embedded.h"
#include "ui_controls/button_base.h"
#include "ui_controls/glow_button.h"
#include "ui_controls/plain_button.h"
#include "ui_controls/popup_window_hook.h"
#include "ui_controls/text_label.h"
#include "ui_core/environment.h"
#include "ui_core/frame.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/window_helpers.h"

#include <charconv>
#include <memory>
#include <utility>

namespace ui {

namespace {

// A button set: its captions and codes from the rightmost button.
struct ButtonSet {
  std::vector<std::string> captions;
  std::vector<int> codes;
};

ButtonSet button_set(int type) {
  switch (type) {
    case MSGBOX_TYPE_OK:
      return {{"确认"}, {MSGBOX_RESULT_OK}};
    case MSGBOX_TYPE_OK_CANCEL:
      return {{"取消", "确认"}, {MSGBOX_RESULT_CANCEL, MSGBOX_RESULT_OK}};
    case MSGBOX_TYPE_ABORT_RETRY_IGNORE:
      return {{"忽略", "重试", "放弃"}, {MSGBOX_RESULT_IGNORE, MSGBOX_RESULT_RETRY, MSGBOX_RESULT_ABORT}};
    case MSGBOX_TYPE_YES_NO_CANCEL:
      return {{"取消", "否(&N)", "是(&Y)"}, {MSGBOX_RESULT_CANCEL, MSGBOX_RESULT_NO, MSGBOX_RESULT_YES}};
    case MSGBOX_TYPE_YES_NO:
      return {{"否(&N)", "是(&Y)"}, {MSGBOX_RESULT_NO, MSGBOX_RESULT_YES}};
    case MSGBOX_TYPE_RETRY_CANCEL:
      return {{"取消", "重试"}, {MSGBOX_RESULT_CANCEL, MSGBOX_RESULT_RETRY}};
    default:
      return {};  // an unknown type has no buttons
  }
}

constexpr const char* DEFAULT_TITLE = "提示：";
constexpr std::uint32_t DEFAULT_SKIN_COLOUR = 0xFF8800;  // 0x00BBGGRR: a clear blue
constexpr int DEFAULT_SKIN_ALPHA = 210;
constexpr int BUTTON_STEP = 75;  // from one button's left edge to the next one's
constexpr int BUTTON_WIDTH = 70;
constexpr int GLOW_BUTTON_HEIGHT = 26;
constexpr int PLAIN_BUTTON_HEIGHT = 24;
constexpr int ICON_SIZE = 40;

// A button's tag: its result code and its number from the right, "code|number". It
// names nothing else: the result is kept by the box's own call.
std::string button_tag(int code, int number) { return std::to_string(code) + "|" + std::to_string(number); }

// The tag's code and number; false unless it is two decimal numbers joined by "|".
bool parse_button_tag(std::string_view tag, int& code, int& number) {
  const std::size_t bar = tag.find('|');
  if (bar == std::string_view::npos) return false;
  const std::string_view first = tag.substr(0, bar), second = tag.substr(bar + 1);
  const auto read = [](std::string_view part, int& out) {
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && error == std::errc{} && end == part.data() + part.size();
  };
  return read(first, code) && read(second, number);
}

// Everything one call builds, released when the call returns. The window goes first,
// so no window procedure is left using the objects.
struct MessageBoxCall {
  ~MessageBoxCall() {
    if (window && win::is_window(window)) win::destroy_window(window);
  }

  Hwnd window;
  HostWindow host;
  std::unique_ptr<TextLabel> label;
  std::vector<std::unique_ptr<ButtonBase>> buttons;
  int result = MSGBOX_RESULT_CANCEL;
};

// The rectangle the box is centred on: {left, top, right, bottom}.
gdi::Rect reference_rect(Hwnd parent, bool centre_on_parent) {
  if (centre_on_parent && win::is_window(parent)) return win::get_window_rect(parent);
  WorkArea work;
  get_work_area(work);
  return {work.x, work.y, work.x + work.width, work.y + work.height};
}

float centred(int low, int high, float size) { return float(low) + (float(high - low) - size) / 2; }

AttachOptions skin_options(Hwnd parent, const MessageBoxOptions& o) {
  AttachOptions a;
  a.caption_flags = o.caption_flags.value_or(CAPTION_TITLE | CAPTION_CLOSE);
  if (o.own_skin.value_or(false)) {
    if (o.background_image) a.background_image = std::shared_ptr<gdip::Image>(image_from_bytes(*o.background_image));
    if (const std::int64_t colour = o.background_colour.value_or(-1); colour != -1)
      a.background_colour = static_cast<std::uint32_t>(colour);
    a.layered_alpha = o.layered_alpha.value_or(-1);
    a.background_layout = o.background_layout.value_or(0);
    a.frame_option = o.frame_option.value_or(0);
    a.resizable = false;
    a.border = o.border.value_or(1);
    a.blur = o.blur.value_or(a.layered_alpha != -1 && g_os_major_version > 5 ? 1 : 0);
    a.background_centre = o.background_centre.value_or(RectF{});
  } else if (const HostWindow* lender = host_of_window(parent)) {
    a.layered_alpha = lender->layered_alpha;
    a.background_layout = lender->background_layout;
    a.frame_option = lender->frame_option_ == FRAME_NONE ? FRAME_ROUNDED : lender->frame_option_;
    a.spare_option = lender->spare_option ? 1 : 0;
    a.resizable = false;
    a.drag_anywhere = true;
    a.border = 1;
    a.blur = lender->blur ? 1 : 0;
    a.background_centre = lender->background_centre;
    a.skin_source_window = parent;
  } else {
    a.background_colour = DEFAULT_SKIN_COLOUR;
    a.layered_alpha = DEFAULT_SKIN_ALPHA;
  }
  return a;
}

int run_message_box(Hwnd parent, std::string_view text, const MessageBoxOptions& o) {
  const int icon = o.icon.value_or(MSGBOX_ICON_NONE);
  const gdi::Rect r = reference_rect(parent, o.centre_on_parent.value_or(false));
  RectF box{centred(r.left, r.right, MSGBOX_WIDTH), centred(r.top, r.bottom, MSGBOX_HEIGHT), MSGBOX_WIDTH,
            MSGBOX_HEIGHT};
  RectF label = icon ? RectF{85, 43, MSGBOX_WIDTH - 120, MSGBOX_HEIGHT - 100}
                     : RectF{30, 43, MSGBOX_WIDTH - 60, MSGBOX_HEIGHT - 100};

  MessageBoxCall call;
  UiWindowOptions window_options;
  window_options.parent = parent;
  window_options.title = o.title.value_or(DEFAULT_TITLE);
  window_options.x = int(box.x);
  window_options.y = int(box.y);
  window_options.width = int(box.width);
  window_options.height = int(box.height);
  call.window = create_ui_window(window_options);
  if (!call.window) return MSGBOX_RESULT_CANCEL;
  const Hwnd window = call.window;
  win::set_prop(window, MESSAGE_BOX_ICON_PROPERTY, icon);

  HostWindow& host = call.host;
  if (!attach_popup_host(host, window, POPUP_KIND_MESSAGE_BOX, message_box_paint, skin_options(parent, o)))
    return MSGBOX_RESULT_CANCEL;
  host.set_resized_handler(layout_message_box_buttons);
  host.set_click_handler([&result = call.result](const WindowEvent& e) { on_message_box_click(e, result); });

  // The box grows to fit the text (measured unwrapped, line by line) and is centred
  // again on the same rectangle.
  const float margin_w = box.width - label.width, margin_h = box.height - label.height;
  gdip::RectF measured{};
  if (host.back_graphics)
    measure_string(*host.back_graphics, text, g_default_font.get(), nullptr, gdip::RectF{}, measured);
  const bool wider = measured.width > label.width, taller = measured.height > label.height;
  if (wider) {
    box.width = measured.width + margin_w;
    box.x = centred(r.left, r.right, box.width);
    label.width = measured.width + 10;
  }
  if (taller) {
    box.height = measured.height + margin_h;
    box.y = centred(r.top, r.bottom, box.height);
    label.height = measured.height + 5;
  }
  if (wider || taller) win::move_window(window, int(box.x), int(box.y), int(box.width), int(box.height), false);
  if (measured.height - 30 < -0.0000001f) label.y += 4;  // one line sits a little lower

  // The buttons, numbered from the right.
  const ButtonSet set = button_set(o.type.value_or(MSGBOX_TYPE_OK));
  const std::vector<std::string>& captions = o.captions ? *o.captions : set.captions;
  const bool glow = o.glow_buttons.value_or(false);
  const std::size_t count = std::min(captions.size(), set.codes.size());
  for (std::size_t i = 1; i <= count; ++i) {
    std::unique_ptr<ButtonBase> button;
    if (glow)
      button = std::make_unique<GlowButton>();
    else
      button = std::make_unique<PlainButton>();
    const int n = int(i);
    if (button->create(window, int(box.width - BUTTON_STEP * n - 8), int(box.height - 35), BUTTON_WIDTH,
                       glow ? GLOW_BUTTON_HEIGHT : PLAIN_BUTTON_HEIGHT, captions[i - 1], {}, {}, {}, {}, {}, {}, {},
                       false)) {
      button->tag(button_tag(set.codes[i - 1], n));
      button->visible(true);
    }
    call.buttons.push_back(std::move(button));
  }
  const int default_button = o.default_button.value_or(1);
  if (default_button >= 1 && default_button <= int(call.buttons.size()))
    host.set_focus(call.buttons[std::size_t(default_button - 1)].get());

  call.label = std::make_unique<TextLabel>();
  TextLabelOptions label_options;
  label_options.word_wrap = true;
  label_options.alignment = gdip::StringAlignment::Near;
  call.label->create(window, int(label.x), int(label.y), int(label.width), int(label.height), text, label_options);

  if (o.created) o.created(window, int(box.width), int(box.height));
  if (!win::is_window(window)) return call.result;  // the callback closed it
  if (icon && o.beep.value_or(true)) win::message_beep(static_cast<std::uint32_t>(icon));
  if (o.close_animation) host.set_close_animation(*o.close_animation);
  host.show(o.show_animation.value_or(0));
  win::set_foreground_window(window);
  set_topmost(window);
  run_modal_loop(window);
  return call.result;
}

}  // namespace

int show_message_box(Hwnd parent, std::string_view text, const MessageBoxOptions& options) {
  // Every window lives on the UI thread: a worker's box runs there while it waits.
  return on_ui_thread([&] { return run_message_box(parent, text, options); });
}

int message_box_icon_cell(int icon) {
  switch (icon) {
    case MSGBOX_ICON_EXCLAMATION:
      return 40;
    case MSGBOX_ICON_QUESTION:
      return 80;
    case MSGBOX_ICON_ASTERISK:
      return 120;
    case MSGBOX_ICON_DONE:
      return 160;
    default:
      return 0;
  }
}

void message_box_paint(Hwnd window, gdip::Graphics& graphics, int width, int height) {
  // Both pictures are decoded once, for every box of the program's life.
  static const std::unique_ptr<gdip::Bitmap> strip = image_from_bytes(resources::message_box_strip());
  static const std::unique_ptr<gdip::Bitmap> sprite = image_from_bytes(resources::message_box_icons());
  if (strip) {
    // Column 0 of the strip in three bands, 7 pixels in from the sides: the top as it
    // is, the middle stretched to whatever height the box has, the bottom (the button
    // bar) a little taller. The middle band is read downwards from row 97 over the 32
    // rows of the strip's uniform veil, so it joins the other two bands seamlessly.
    struct Band {
      RectF destination, source;
    };
    const float w = float(width - 14);
    const Band bands[] = {
        {{7, 7, w, 96}, {0, 0, 1, 96}},
        {{7, 103, w, float(height - 145)}, {0, 97, 1, 32}},
        {{7, float(height - 42), w, 35}, {0, 129, 1, 31}},
    };
    for (const Band& band : bands)
      if (band.destination.width > 0 && band.destination.height > 0)
        draw_image_part(graphics, strip.get(), band.destination, &band.source);
  }
  if (win::get_prop(window, POPUP_KIND_PROPERTY) != POPUP_KIND_MESSAGE_BOX) return;
  const auto icon = static_cast<int>(win::get_prop(window, MESSAGE_BOX_ICON_PROPERTY));
  if (icon == MSGBOX_ICON_NONE) return;
  if (sprite) {
    const RectF source{float(message_box_icon_cell(icon)), 0, ICON_SIZE, ICON_SIZE};
    draw_image_part(graphics, sprite.get(), RectF{30, 40, ICON_SIZE, ICON_SIZE}, &source);
  }
}

void layout_message_box_buttons(Hwnd window, int width, int height) {
  // Plain and glow buttons alike; the caption's buttons are of another type.
  for (const int type : {TYPE_PLAIN_BUTTON, TYPE_GLOW_BUTTON}) {
    for (ControlBase* c = find_control_of_type(window, nullptr, nullptr, type); c;
         c = find_control_of_type(window, nullptr, c, type)) {
      int code = 0, number = 0;
      if (parse_button_tag(c->tag(), code, number)) c->move(width - BUTTON_STEP * number - 10, height - 35);
    }
  }
}

void on_message_box_click(const WindowEvent& event, int& result) {
  if (event.type_id != TYPE_PLAIN_BUTTON && event.type_id != TYPE_GLOW_BUTTON) return;
  int code = 0, number = 0;
  if (event.control && parse_button_tag(event.control->tag(), code, number)) result = code;
  win::post_message(event.window, win::WM_CLOSE, 0, 0);
}

ControlBase* find_control_of_type(Hwnd window, ControlBase* parent, ControlBase* after, int type_id,
                                  bool check_type) {
  ControlBase* c = nullptr;
  if (after) {
    c = after->next_sibling();
  } else if (parent) {
    c = parent->first_child();
  } else if (const HostWindow* host = host_of_window(window)) {
    c = host->first_control;
  }
  if (!c || !check_type) return c;
  while (c && c->type_id() != type_id) c = c->next_sibling();
  return c;
}

}  // namespace ui
