// Process-wide settings of the user interface and the font and text services every
// control shares.
//
// The globals are written on the UI thread while the interface starts
// (setup_core_environment), before any framework window exists, and only read
// afterwards, from any thread. None of them is ever released.
#pragma once

#include "platform/gdip/font.h"
#include "platform/gdip/image.h"
#include "platform/win/constants.h"
#include "platform/win/types.h"
#include "platform/win/win.h"
#include "ui_core/window_helpers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui {

// The cursor shown where no control asks for one; the cursor of the framework's
// window class.
inline win::Cursor g_default_cursor = win::IDC_ARROW;
// The operating-system generation some window options depend on; this platform has
// none of those systems, so it is 0.
inline int g_os_major_version = 0;
// The font of every control that is given none: DEFAULT_FONT_FACE at 12 pixels,
// regular. Never null once the interface has started.
inline std::unique_ptr<gdip::Font> g_default_font;
// The caption buttons' sprite strip, 729 x 20 pixels, independent of the bytes it was
// decoded from; null only when the carried picture does not decode.
inline std::unique_ptr<const gdip::Bitmap> g_title_bar_sprite;
// The icon of the framework's window class, as registered.
inline win::Icon g_class_icon;

// The face every control's text is set in unless told otherwise. The program ships a
// font configuration that maps it to an installed CJK family.
inline constexpr const char* DEFAULT_FONT_FACE = "宋体";
inline constexpr float DEFAULT_FONT_SIZE = 12.0f;
// The size of the program icon the window class shows.
inline constexpr int CLASS_ICON_SIZE = 48;

// Which of the system's interface fonts system_font_face names.
inline constexpr int SYSTEM_FONT_MENU = 1;
inline constexpr int SYSTEM_FONT_CAPTION = 2;
inline constexpr int SYSTEM_FONT_MESSAGE = 3;

// Everything the framework core needs before its first window, in this order (each
// step relies on the ones before it): the system version, the default font, the
// default cursor, the title-bar sprite, and the window class UI_WINDOW_CLASS. The
// controls library completes the start-up (ui_controls/ui_module.h). UI thread, once.
void setup_core_environment();

// Stores the system's major version into g_os_major_version: 0 here.
void read_os_major_version();

// DEFAULT_FONT_FACE at 12 pixels, regular; when that face cannot be made, the system's
// caption face, and as a last resort the default UI family: never null on a system
// with any font at all.
std::unique_ptr<gdip::Font> create_default_font();

// A regular font of size pixels in the first of the faces that is installed, else in
// the default UI family, so text never goes without a font. Any thread.
std::unique_ptr<gdip::Font> create_first_available_font(std::span<const std::string> faces, float size);

// The face of one of the system's interface fonts (SYSTEM_FONT_MENU, _CAPTION or
// _MESSAGE; the caption font when not given). This desktop has one interface font for
// all three: GTK's "gtk-font-name" setting when the program runs on the GTK display,
// else fontconfig's choice for sans-serif. "Tahoma" is taken as DEFAULT_FONT_FACE. A
// face no font can be made in, and an unknown kind, give DEFAULT_FONT_FACE.
std::string system_font_face(std::optional<int> kind = {});

// A font of the face at size pixels in the style (FontStyle bits: 1 bold, 2 italic, 4
// underline, 8 strikeout). A face that is not installed, or empty, takes the family of
// g_default_font instead, so once the default font exists the result is only null for
// an invalid size or style. The caller owns the font. Any thread.
std::unique_ptr<gdip::Font> create_font_with_fallback(std::string_view face, float size, int style);

// The name of the font's family (the name it was asked by, such as "宋体"); empty for no
// font. Any thread.
std::string font_family_name(const gdip::Font* font);

// The inverse of text_to_utf16: the drawing layer's text as text in the code page, up
// to its first zero character. Any thread.
std::string wide_to_text(std::string_view wide, int code_page = CP_ACP);

// Sets g_default_cursor: a system cursor id (IDC_*), or with is_handle a cursor value
// taken as it is.
void load_default_cursor(win::Cursor cursor, bool is_handle = false);

// The program icon at CLASS_ICON_SIZE, made once from the carried picture; null when it
// does not decode. Any thread.
win::Icon program_class_icon();

// Registers a window class; true when it was registered (false for a name already
// taken). Left out: the name UI_WINDOW_CLASS, the style CS_DBLCLKS, the icon
// program_class_icon(), the cursor g_default_cursor, the procedure default_window_proc.
// The icon used is stored in g_class_icon. UI thread.
bool register_window_class(std::optional<std::string> name = {}, std::optional<std::uint32_t> style = {},
                           std::optional<win::Icon> icon = {}, std::optional<win::Cursor> cursor = {},
                           win::WindowProc window_proc = {});

// The framework class's window procedure: the window system's default handling.
win::Lresult default_window_proc(win::Hwnd hwnd, win::Msg message, win::Wparam w, win::Lparam l);

}  // namespace ui
