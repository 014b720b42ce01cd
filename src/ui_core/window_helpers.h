// Free helpers the framework's windows and controls share: the screen's work area, the
// creation of a top-level framework window, the text the drawing layer takes, a
// window's icon, topmost windows, and the nested message loop of modal windows.
#pragma once

#include "platform/gdip/text.h"
#include "platform/win/win.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The work area of the screen: {x = left, y = top, width, height} in screen pixels.
struct WorkArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const WorkArea&) const = default;
};

// Fills the rectangle from the window system's work area. When the display reports
// none (an empty rectangle), the rectangle is left as it was and the result is false.
// UI thread.
bool get_work_area(WorkArea& rect);

// The window class every framework window is made of unless told otherwise.
inline constexpr const char* UI_WINDOW_CLASS = "Vu_RazadeDA";

inline constexpr std::uint32_t UI_WINDOW_STYLE =
    win::WS_POPUP | win::WS_SYSMENU | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX | win::WS_CLIPCHILDREN;
inline constexpr int UI_WINDOW_WIDTH = 380;
inline constexpr int UI_WINDOW_HEIGHT = 250;

// What create_ui_window is told; every field may be left out.
struct UiWindowOptions {
  std::optional<win::Hwnd> parent = std::nullopt;         // the owner; none by default
  std::optional<std::string> title = std::nullopt;        // empty by default
  std::optional<int> x = std::nullopt;                    // centred in the work area by default
  std::optional<int> y = std::nullopt;                    // centred in the work area by default
  std::optional<int> width = std::nullopt;                // UI_WINDOW_WIDTH
  std::optional<int> height = std::nullopt;               // UI_WINDOW_HEIGHT
  std::optional<std::string> class_name = std::nullopt;   // UI_WINDOW_CLASS
  std::optional<std::uint32_t> style = std::nullopt;      // UI_WINDOW_STYLE
  std::optional<std::uint32_t> ex_style = std::nullopt;   // 0
  std::optional<bool> show = std::nullopt;                // false: the window stays hidden
};

// A top-level framework window, hidden unless asked to show. A missing position centres
// the window in the work area (each coordinate truncated toward zero). The window takes
// its class's icons as its own. 0 when the window cannot be made (an unregistered
// class, a procedure refusing it). UI thread.
win::Hwnd create_ui_window(const UiWindowOptions& options = {});

// Code pages the text helpers know.
inline constexpr int CP_ACP = 0;  // the system's code page, which is UTF-8 here
inline constexpr int CODE_PAGE_GBK = 936;
inline constexpr int CODE_PAGE_BIG5 = 950;
inline constexpr int CODE_PAGE_GB18030 = 54936;
inline constexpr int CP_UTF8 = 65001;

// The text as the drawing layer and the window functions take it: well-formed UTF-8.
// The name is kept for the callers that prepare a text for drawing with it.
//
// Under CP_ACP and CP_UTF8 the text is the program's own UTF-8 text; under
// CODE_PAGE_GBK and CODE_PAGE_GB18030 its bytes are GBK (GB18030) and are converted;
// under CODE_PAGE_BIG5 they are Big5. Either way each invalid byte becomes U+FFFD and
// nothing after it is lost. An unknown code page gives the empty text. The result
// carries no terminator of its own (c_str() provides one). Any thread.
std::string text_to_utf16(std::string_view text, int code_page = CP_ACP);

// The inverse: drawing-layer text (UTF-8) as text in the code page. Under CP_ACP and
// CP_UTF8 that is the UTF-8 text itself (invalid bytes become U+FFFD); under the GBK
// code pages it is written as GB18030, GBK's lossless superset; under CODE_PAGE_BIG5 a
// character Big5 lacks becomes "?". An unknown code page gives the empty text. Any
// thread.
std::string text_from_utf16(std::string_view drawing_text, int code_page = CP_ACP);

// Measures the text laid out in the layout rectangle with the format (null: the
// generic default format) into bounding_box (gdip::measure_string). False when the
// measurement fails, or for no font. Any thread, on its own graphics.
bool measure_string(const gdip::Graphics& graphics, std::string_view text, const gdip::Font* font,
                    const gdip::StringFormat* format, const gdip::RectF& layout, gdip::RectF& bounding_box);

// The window's own big or small icon (WM_GETICON), else its class's; null when neither
// exists. UI thread.
win::Icon window_icon(win::Hwnd hwnd, bool big);

// Keeps the window above every window that is not topmost, without moving, sizing or
// hiding it. False when there is no such window. UI thread.
bool set_topmost(win::Hwnd hwnd);

// The nested loop of modal windows, menus and message boxes (win::run_modal_loop).
using win::OtherWindowsInput;
using win::run_modal_loop;

}  // namespace ui
