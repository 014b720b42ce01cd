// The input method and the caret.
//
// Every window has an input context: the composition the input method is building for
// it (the pre-edit) and the text it finished last (the result). While a window's
// context is associated with it, the display's input method takes its keys and
// reports its work as messages to the window:
//   WM_IME_STARTCOMPOSITION                      a composition begins;
//   WM_IME_COMPOSITION, lParam GCS_COMPSTR | GCS_CURSORPOS  the pre-edit changed;
//   WM_IME_COMPOSITION, lParam GCS_RESULTSTR     text was finished (wParam: its first
//                                                code point); the default procedure
//                                                types it as WM_CHAR messages;
//   WM_IME_ENDCOMPOSITION                        the composition is over.
// The window reads the texts with imm_get_composition_string while it handles the
// message. A window without an associated context gets plain keys only.
//
// The caret (one for the UI thread) tells the input method where to show its
// candidates. Texts are UTF-8 and lengths count bytes. UI thread only.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <string>

namespace win {

// What imm_get_composition_string reads.
constexpr std::uint32_t GCS_COMPSTR = 0x0008;    // the pre-edit text
constexpr std::uint32_t GCS_CURSORPOS = 0x0080;  // the cursor in the pre-edit, in characters
constexpr std::uint32_t GCS_RESULTSTR = 0x0800;  // the finished text
// Its failures.
constexpr std::intptr_t IMM_ERROR_NODATA = -1;
constexpr std::intptr_t IMM_ERROR_GENERAL = -2;

// An input context handle: an id, never reused within a run; 0 is no context. A
// context lives as long as the window it was made for.
struct Himc {
  std::intptr_t id = 0;
  explicit operator bool() const { return id != 0; }
  auto operator<=>(const Himc&) const = default;
};

// The context associated with the window (its own one unless changed); 0 for none.
Himc imm_get_context(Hwnd hwnd);
// Ends a use begun with imm_get_context; false when the window does not exist.
bool imm_release_context(Hwnd hwnd, Himc himc);
// Associates the context with the window (0: the window takes no composed text, and a
// composition in progress is cancelled); returns the context associated before.
Himc imm_associate_context(Hwnd hwnd, Himc himc);
// Copies a text of the context (GCS_COMPSTR, GCS_RESULTSTR) into the buffer and answers
// its length in bytes; a size of 0 answers the length without copying; a short buffer
// gets the whole characters that fit. GCS_CURSORPOS answers the cursor. A negative
// size, a null buffer, an unknown index or context answer IMM_ERROR_GENERAL.
std::intptr_t imm_get_composition_string(Himc himc, std::uint32_t index, char* buffer, std::intptr_t size);
// The context's text (GCS_COMPSTR or GCS_RESULTSTR); empty when it has none.
std::string imm_composition_text(Himc himc, std::uint32_t index);

// Makes a caret of the size for the window, replacing the caret any window had; it
// starts at (0, 0). False when the window does not exist.
bool create_caret(Hwnd hwnd, int width, int height);
// Moves the caret (client coordinates of its window); the input method places its
// candidates there. False when there is no caret.
bool set_caret_pos(int x, int y);
// Where the caret is, client coordinates; (0, 0) when there is none.
Point get_caret_pos();
// The caret's window; 0 when there is no caret (or its window is gone).
Hwnd get_caret_window();
// Removes the caret; false when there was none.
bool destroy_caret();

// ---- From the display's input method -------------------------------------------
// The backends (and tests, through the headless backend) report the input method's
// work for a window; it reaches the window in order with its keys, and nothing
// reaches a window without an associated context.
namespace input {
// The pre-edit is now the text (empty: the composition was cancelled), with the
// cursor after `cursor` characters.
void ime_preedit(Hwnd hwnd, const std::string& text, int cursor);
// The input method finished the text.
void ime_commit(Hwnd hwnd, const std::string& text);
}  // namespace input

}  // namespace win
