// The framework's own modal message box: a small framework window over a parent with a
// title, an optional icon, the message and one to three buttons in a row at the bottom
// right. It wears the parent's skin, a skin of the caller's, or a default translucent
// blue one, and runs a nested message loop until it is closed.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What show_message_box answers: the code of the button clicked. Compare with these
// names: MSGBOX_RESULT_OK is 0.
constexpr int MSGBOX_RESULT_OK = 0;
constexpr int MSGBOX_RESULT_CANCEL = 1;  // also a box closed without a button
constexpr int MSGBOX_RESULT_ABORT = 2;
constexpr int MSGBOX_RESULT_RETRY = 3;
constexpr int MSGBOX_RESULT_IGNORE = 4;
constexpr int MSGBOX_RESULT_YES = 5;
constexpr int MSGBOX_RESULT_NO = 6;

// Button sets.
constexpr int MSGBOX_TYPE_OK = 0;                  // 确认
constexpr int MSGBOX_TYPE_OK_CANCEL = 1;           // 确认 取消
constexpr int MSGBOX_TYPE_ABORT_RETRY_IGNORE = 2;  // 放弃 重试 忽略
constexpr int MSGBOX_TYPE_YES_NO_CANCEL = 3;       // 是 否 取消
constexpr int MSGBOX_TYPE_YES_NO = 4;              // 是 否
constexpr int MSGBOX_TYPE_RETRY_CANCEL = 5;        // 重试 取消

// Icon codes (the first four are also the alert sounds' types); any other non-zero
// code shows the error icon.
constexpr int MSGBOX_ICON_NONE = 0;
constexpr int MSGBOX_ICON_HAND = 16;  // error
constexpr int MSGBOX_ICON_QUESTION = 32;
constexpr int MSGBOX_ICON_EXCLAMATION = 48;  // warning
constexpr int MSGBOX_ICON_ASTERISK = 64;     // information
constexpr int MSGBOX_ICON_DONE = 128;

// The box's size before it grows to fit its text.
constexpr int MSGBOX_WIDTH = 320;
constexpr int MSGBOX_HEIGHT = 150;

// Called once the box is built, before it is shown: (window, width, height).
using MessageBoxCreated = std::function<void(Hwnd, int, int)>;

// What show_message_box is told besides its parent and text; each member left out
// takes the default shown.
struct MessageBoxOptions {
  std::optional<int> type;                       // MSGBOX_TYPE_OK
  std::optional<std::string> title;              // "提示："
  std::optional<int> icon;                       // MSGBOX_ICON_NONE
  MessageBoxCreated created;                     // none
  std::optional<bool> beep;                      // true: the icon's alert sound
  std::optional<bool> centre_on_parent;          // false: centred in the work area
  std::optional<int> caption_flags;              // CAPTION_TITLE | CAPTION_CLOSE
  std::optional<std::vector<std::string>> captions;  // the type's, from the rightmost button
  std::optional<int> default_button;             // 1, the rightmost: it takes the focus
  // The skin: with own_skin the options below it; else the parent's host's skin when
  // the parent has one; else the default translucent blue.
  std::optional<bool> own_skin;                  // false
  std::optional<std::vector<std::uint8_t>> background_image;  // none
  std::optional<std::int64_t> background_colour;  // -1: none (0x00BBGGRR otherwise)
  std::optional<int> layered_alpha;              // -1: not layered
  std::optional<int> background_layout;          // 0
  std::optional<int> frame_option;               // 0
  std::optional<int> border;                     // 1
  std::optional<int> blur;                       // 0 on this platform
  std::optional<RectF> background_centre;        // the zero rectangle
  std::optional<int> show_animation;             // 0: none
  std::optional<int> close_animation;            // the window's own
  std::optional<bool> glow_buttons;              // false: plain buttons
};

// Opens the box over the parent (which owns it), waits in a nested message loop until
// it is closed and answers the code of the button that closed it, MSGBOX_RESULT_CANCEL
// for any other way (Escape, the close button, WM_CLOSE) or when the window cannot be
// made. text: UTF-8, CR LF starts a line; a text wider or taller than the label's room
// widens or heightens the box, which is centred again.
//
// Any thread: the box always runs on the UI thread; a worker waits for the answer
// there (the created callback then runs on the UI thread too).
int show_message_box(Hwnd parent, std::string_view text, const MessageBoxOptions& options = {});

// The box's background painter: the skin strip over the window's background, and on a
// message box with an icon the icon's picture at (30, 40).
void message_box_paint(Hwnd window, gdip::Graphics& graphics, int width, int height);

// The resize handler: every button of the box (told by its tag "code|number") stands at
// x = width - 75 * number - 10, y = height - 35.
void layout_message_box_buttons(Hwnd window, int width, int height);

// The click handler: a click on a button of the box stores the button's code in result
// (the code in its tag) and closes the box.
void on_message_box_click(const WindowEvent& event, int& result);

// The x of an icon code's cell in the icon sprite.
int message_box_icon_cell(int icon);

// The next control of a type: starting with after's next sibling when after is given,
// else with parent's first child when parent is given, else with the first top-level
// control of the window's host; the first control of the type from there on among its
// siblings (check_type false: the starting control whatever its type). Null when there
// is none.
ControlBase* find_control_of_type(Hwnd window, ControlBase* parent, ControlBase* after, int type_id,
                                  bool check_type = true);

}  // namespace ui
