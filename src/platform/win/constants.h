// Numeric values of window messages, styles, keys and codes, as the rest of the
// program expects them.
#pragma once

#include "platform/win/types.h"

namespace win {

// Window messages.
constexpr Msg WM_NULL = 0x0000;
constexpr Msg WM_CREATE = 0x0001;
constexpr Msg WM_DESTROY = 0x0002;
constexpr Msg WM_MOVE = 0x0003;
constexpr Msg WM_SIZE = 0x0005;
constexpr Msg WM_ACTIVATE = 0x0006;
constexpr Msg WM_SETFOCUS = 0x0007;
constexpr Msg WM_KILLFOCUS = 0x0008;
constexpr Msg WM_ENABLE = 0x000A;
constexpr Msg WM_SETTEXT = 0x000C;
constexpr Msg WM_GETTEXT = 0x000D;
constexpr Msg WM_GETTEXTLENGTH = 0x000E;
constexpr Msg WM_PAINT = 0x000F;
constexpr Msg WM_CLOSE = 0x0010;
constexpr Msg WM_QUIT = 0x0012;
constexpr Msg WM_ERASEBKGND = 0x0014;
constexpr Msg WM_SHOWWINDOW = 0x0018;
constexpr Msg WM_ACTIVATEAPP = 0x001C;
constexpr Msg WM_SETCURSOR = 0x0020;
constexpr Msg WM_MOUSEACTIVATE = 0x0021;
constexpr Msg WM_GETMINMAXINFO = 0x0024;
constexpr Msg WM_WINDOWPOSCHANGING = 0x0046;
constexpr Msg WM_WINDOWPOSCHANGED = 0x0047;
constexpr Msg WM_STYLECHANGING = 0x007C;
constexpr Msg WM_STYLECHANGED = 0x007D;
constexpr Msg WM_GETICON = 0x007F;
constexpr Msg WM_SETICON = 0x0080;
constexpr Msg WM_NCCREATE = 0x0081;
constexpr Msg WM_NCDESTROY = 0x0082;
constexpr Msg WM_NCCALCSIZE = 0x0083;
constexpr Msg WM_NCHITTEST = 0x0084;
constexpr Msg WM_NCPAINT = 0x0085;
constexpr Msg WM_NCACTIVATE = 0x0086;
constexpr Msg WM_NCMOUSEMOVE = 0x00A0;
constexpr Msg WM_NCLBUTTONDOWN = 0x00A1;
constexpr Msg WM_NCLBUTTONUP = 0x00A2;
constexpr Msg WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr Msg WM_KEYDOWN = 0x0100;
constexpr Msg WM_KEYUP = 0x0101;
constexpr Msg WM_CHAR = 0x0102;
constexpr Msg WM_SYSKEYDOWN = 0x0104;
constexpr Msg WM_SYSKEYUP = 0x0105;
constexpr Msg WM_SYSCHAR = 0x0106;
constexpr Msg WM_IME_STARTCOMPOSITION = 0x010D;
constexpr Msg WM_IME_ENDCOMPOSITION = 0x010E;
constexpr Msg WM_IME_COMPOSITION = 0x010F;
constexpr Msg WM_COMMAND = 0x0111;
constexpr Msg WM_SYSCOMMAND = 0x0112;
constexpr Msg WM_TIMER = 0x0113;
constexpr Msg WM_MOUSEMOVE = 0x0200;
constexpr Msg WM_LBUTTONDOWN = 0x0201;
constexpr Msg WM_LBUTTONUP = 0x0202;
constexpr Msg WM_LBUTTONDBLCLK = 0x0203;
constexpr Msg WM_RBUTTONDOWN = 0x0204;
constexpr Msg WM_RBUTTONUP = 0x0205;
constexpr Msg WM_RBUTTONDBLCLK = 0x0206;
constexpr Msg WM_MBUTTONDOWN = 0x0207;
constexpr Msg WM_MBUTTONUP = 0x0208;
constexpr Msg WM_MBUTTONDBLCLK = 0x0209;
constexpr Msg WM_MOUSEWHEEL = 0x020A;
constexpr Msg WM_CAPTURECHANGED = 0x0215;
constexpr Msg WM_MOVING = 0x0216;
constexpr Msg WM_ENTERSIZEMOVE = 0x0231;
constexpr Msg WM_EXITSIZEMOVE = 0x0232;
constexpr Msg WM_MOUSELEAVE = 0x02A3;
constexpr Msg WM_USER = 0x0400;
constexpr Msg WM_APP = 0x8000;

// Key and button state bits of a mouse message's wParam.
constexpr Wparam MK_LBUTTON = 0x0001;
constexpr Wparam MK_RBUTTON = 0x0002;
constexpr Wparam MK_SHIFT = 0x0004;
constexpr Wparam MK_CONTROL = 0x0008;
constexpr Wparam MK_MBUTTON = 0x0010;

// WM_ACTIVATE.
constexpr Wparam WA_INACTIVE = 0;
constexpr Wparam WA_ACTIVE = 1;
constexpr Wparam WA_CLICKACTIVE = 2;

// MessageBeep types (also the icons of a message box).
constexpr std::uint32_t MB_ICONHAND = 0x10;
constexpr std::uint32_t MB_ICONQUESTION = 0x20;
constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr std::uint32_t MB_ICONASTERISK = 0x40;

// WM_SIZE.
constexpr Wparam SIZE_RESTORED = 0;
constexpr Wparam SIZE_MINIMIZED = 1;
constexpr Wparam SIZE_MAXIMIZED = 2;

// WM_SETICON and WM_GETICON: which of the window's two icons.
constexpr Wparam ICON_SMALL = 0;
constexpr Wparam ICON_BIG = 1;

// WM_SYSCOMMAND.
constexpr Wparam SC_SIZE = 0xF000;
constexpr Wparam SC_MOVE = 0xF010;
constexpr Wparam SC_MINIMIZE = 0xF020;
constexpr Wparam SC_MAXIMIZE = 0xF030;
constexpr Wparam SC_CLOSE = 0xF060;
constexpr Wparam SC_RESTORE = 0xF120;

// WM_MOUSEACTIVATE answers.
constexpr Lresult MA_ACTIVATE = 1;
constexpr Lresult MA_NOACTIVATE = 3;

// Hit-test codes.
constexpr Lresult HTERROR = -2;
constexpr Lresult HTTRANSPARENT = -1;
constexpr Lresult HTNOWHERE = 0;
constexpr Lresult HTCLIENT = 1;
constexpr Lresult HTCAPTION = 2;
constexpr Lresult HTLEFT = 10;
constexpr Lresult HTRIGHT = 11;
constexpr Lresult HTTOP = 12;
constexpr Lresult HTTOPLEFT = 13;
constexpr Lresult HTTOPRIGHT = 14;
constexpr Lresult HTBOTTOM = 15;
constexpr Lresult HTBOTTOMLEFT = 16;
constexpr Lresult HTBOTTOMRIGHT = 17;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Window styles.
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended window styles.
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;
constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;
constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000;

// Window class styles.
constexpr std::uint32_t CS_DBLCLKS = 0x0008;

// Get/SetWindowLong indexes.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// SetWindowPos.
constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
constexpr std::uint32_t SWP_FRAMECHANGED = 0x0020;
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;
inline const Hwnd HWND_TOP{0};
inline const Hwnd HWND_TOPMOST{-1};
inline const Hwnd HWND_NOTOPMOST{-2};

// TrackMouseEvent.
constexpr std::uint32_t TME_HOVER = 0x00000001;
constexpr std::uint32_t TME_LEAVE = 0x00000002;
constexpr std::uint32_t TME_CANCEL = 0x80000000;

// System cursors.
constexpr Cursor IDC_ARROW = 32512;
constexpr Cursor IDC_IBEAM = 32513;
constexpr Cursor IDC_WAIT = 32514;
constexpr Cursor IDC_CROSS = 32515;
constexpr Cursor IDC_SIZENWSE = 32642;
constexpr Cursor IDC_SIZENESW = 32643;
constexpr Cursor IDC_SIZEWE = 32644;
constexpr Cursor IDC_SIZENS = 32645;
constexpr Cursor IDC_SIZEALL = 32646;
constexpr Cursor IDC_NO = 32648;
constexpr Cursor IDC_HAND = 32649;

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

// Double-click rules: both clicks within this time and this distance.
constexpr int DOUBLE_CLICK_TIME_MS = 500;
constexpr int DOUBLE_CLICK_DISTANCE = 4;

}  // namespace win
