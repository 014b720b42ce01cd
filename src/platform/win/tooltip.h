// The window system's tooltip window: a small top-level window of the class
// TOOLTIPS_CLASS that shows a tool's text when the mouse rests over the tool's
// rectangle on another window. It never takes the focus or the activation, and the
// mouse passes through it.
//
// A program makes one with create_window(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_*, ...)
// and speaks to it with the TTM_* messages below. The tooltip learns where the mouse is
// from the messages the tool's window relays to it (TTM_RELAYEVENT): after the initial
// delay of rest inside a tool it shows the tool's text just below the pointer; it hides
// when the mouse leaves the tool, on a button press, when the tool is removed or its
// text emptied, and after the automatic pop delay. It shows again only once the mouse
// has left the tool and come back.
//
// UI thread.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/win.h"

#include <cstdint>
#include <functional>
#include <string>

namespace win {

inline constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";

// Tooltip window styles (the low bits of the window style).
constexpr std::uint32_t TTS_ALWAYSTIP = 0x01;  // shows over an inactive window too
constexpr std::uint32_t TTS_NOPREFIX = 0x02;

// Tooltip messages. lParam of ADDTOOL, DELTOOL, NEWTOOLRECT and UPDATETIPTEXT: the
// address of a ToolInfo; of RELAYEVENT: the address of a Message.
constexpr Msg TTM_ADDTOOL = 0x0404;  // adds a tool, or replaces the one with its window and id
constexpr Msg TTM_DELTOOL = 0x0405;
constexpr Msg TTM_NEWTOOLRECT = 0x0406;
constexpr Msg TTM_RELAYEVENT = 0x0407;
constexpr Msg TTM_UPDATETIPTEXT = 0x040C;
constexpr Msg TTM_SETMAXTIPWIDTH = 0x0418;  // lParam: pixels, -1 none; answers the previous

// The delays: the mouse rests the double-click time before a tip shows, and a tip
// hides by itself after ten times that.
constexpr unsigned TOOLTIP_INITIAL_MS = DOUBLE_CLICK_TIME_MS;
constexpr unsigned TOOLTIP_AUTOPOP_MS = 10 * DOUBLE_CLICK_TIME_MS;

// Tool flags.
constexpr std::uint32_t TTF_SUBCLASS = 0x0010;

// A tool: an area of a window with its text. The tooltip keeps a copy.
struct ToolInfo {
  std::uint32_t flags = 0;
  Hwnd hwnd;              // the window the tool lies on
  std::uintptr_t id = 0;  // tells the window's tools apart
  gdi::Rect rect;         // in the window's client coordinates
  std::string text;       // UTF-8
};

// How tooltip windows look: measure gives the size a text needs (max_width: the
// widest line, or -1 for no limit), paint draws the text into a picture of that size
// selected in the DC (transparent where the tooltip should not show). The window
// system draws a plain light box with dark text until the interface installs its own.
struct TooltipPainter {
  std::function<Size(const std::string& text, int max_width)> measure;
  std::function<void(gdi::Dc& dc, Size size, const std::string& text)> paint;
};

// Installs the painter of every tooltip shown from now on; an empty one puts the plain
// painter back.
void set_tooltip_painter(TooltipPainter painter);

// Where the tooltip shows, below a pointer at a screen point: its top-left corner,
// moved to stay within the work area.
Point tooltip_position(Point pointer, Size size, const gdi::Rect& work_area);

namespace detail {
// Registers TOOLTIPS_CLASS; the window system does it when it starts.
void register_tooltip_class();
}  // namespace detail

}  // namespace win
