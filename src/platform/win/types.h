// Basic types of the window system: window handles, message parameters, points.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace win {

// A window handle: an id in the window table, never reused within a run. 0 is no window.
struct Hwnd {
  std::intptr_t id = 0;
  explicit operator bool() const { return id != 0; }
  auto operator<=>(const Hwnd&) const = default;
};

using Msg = std::uint32_t;
using Wparam = std::intptr_t;
using Lparam = std::intptr_t;
using Lresult = std::intptr_t;
using TimerId = std::uintptr_t;
using Cursor = std::intptr_t;  // a system cursor id (IDC_*); 0 = none

inline Wparam to_param(Hwnd h) { return h.id; }
inline Hwnd hwnd_from(std::intptr_t v) { return Hwnd{v}; }

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// MAKELPARAM of two 16-bit values, and the mouse coordinates packed in an lParam.
constexpr Lparam make_lparam(int low, int high) {
  return static_cast<Lparam>(static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                                       (static_cast<std::uint32_t>(low) & 0xFFFF)));
}
constexpr int get_x_lparam(Lparam l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int get_y_lparam(Lparam l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

// WM_GETMINMAXINFO's record: the size and place of a maximized window and the
// smallest and largest sizes the user may drag it to.
struct MinMaxInfo {
  Point reserved;
  Point max_size;
  Point max_position;
  Point min_track_size;
  Point max_track_size;
};

using WindowProc = std::function<Lresult(Hwnd, Msg, Wparam, Lparam)>;
// A timer procedure: (window, WM_TIMER, timer id, milliseconds of the clock).
using TimerProc = std::function<void(Hwnd, Msg, TimerId, std::uint32_t)>;

}  // namespace win

template <>
struct std::hash<win::Hwnd> {
  std::size_t operator()(const win::Hwnd& h) const noexcept { return std::hash<std::intptr_t>{}(h.id); }
};
