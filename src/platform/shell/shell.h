// What the program needs of the desktop around its windows: the tray icon, the user's
// desktop folder, a private folder for temporary files, file and folder choosers and
// an error box.
//
// Everything here runs on the UI thread except temp_folder and desktop_folder (any
// thread). The window system's backend decides how each is shown: GTK widgets on the
// GTK backend; on the headless backend nothing is shown and tests read and script it
// through shell::headless.
#pragma once

#include "platform/win/win.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Posted to the window owning the tray icon when the user acts on the icon; wParam is
// the action: 1 left button released, 2 left button double click, 3 right button
// released or the context-menu key.
inline constexpr win::Msg WM_TRAY_NOTIFY = win::WM_USER + 0x5A1;

// Shows (or replaces) the program's tray icon, made from an icon file's bytes (the
// largest picture in it), with the tip text; its actions go to owner. Empty bytes
// remove the icon. True when an icon is set; false when removed or the bytes hold no
// picture (the previous icon then stays).
bool set_tray_icon(win::Hwnd owner, std::span<const std::uint8_t> ico_bytes, std::string_view tip);

// Whether something shows tray icons, so that a window hidden to the tray can come
// back. On GTK: a system tray runs on the display and, when an icon is set, holds it.
// The tray embeds an icon a few round trips after it is set, so within two seconds of
// setting it the call waits (running the window system's messages) until it is
// embedded; later calls answer at once. On the headless backend: what the test set
// with headless::set_tray_host (none at first).
bool tray_host_available();

// Any thread. The user's desktop folder (XDG user dirs), else the home folder.
std::filesystem::path desktop_folder();

// Any thread. The user's private folder for temporary files, ($TMPDIR or /tmp)/zuvo-<uid>,
// mode 0700, made on first use (no trailing slash). $TMPDIR counts only when others
// cannot rename things in it (not writable by them, or sticky like /tmp). Empty when it
// cannot be made or what is there is not ours to trust: a symbolic link, not a
// directory, owned by someone else, or writable by others (a folder of ours only
// readable by others is closed to them).
std::filesystem::path temp_folder();

// Asks the user for an existing file; filter is "description|pattern;pattern|..." (an
// empty filter: every file). Nothing when cancelled.
std::optional<std::filesystem::path> choose_file(win::Hwnd owner, std::string_view title,
                                                 std::string_view filter);
// Asks the user for a folder, starting at start (when it exists). Nothing when cancelled.
std::optional<std::filesystem::path> choose_folder(win::Hwnd owner, std::string_view title,
                                                   const std::filesystem::path& start);

// Tells the user of an error in a modal box of the desktop, and on stderr (headless, or
// before the window system starts: on stderr only).
void show_error(std::string_view title, std::string_view text);

// The stand-ins used on the headless backend, for tests.
namespace headless {

// The icon as the program set it last (empty bytes: no icon).
struct TrayState {
  win::Hwnd owner;
  std::vector<std::uint8_t> ico_bytes;
  std::string tip;
};
TrayState tray();

// The user acts on the tray icon: posts WM_TRAY_NOTIFY with the action to owner and
// handles the messages that are ready.
void tray_action(win::Hwnd owner, int action);
// Whether a tray host exists (default: none).
void set_tray_host(bool available);

// The next chooser answers with the path (nothing: cancelled). Without a scripted
// answer a chooser is cancelled.
void script_choice(std::optional<std::filesystem::path> answer);

// What a chooser was asked, in order, for tests.
struct ChooserRequest {
  bool folder = false;
  win::Hwnd owner;
  std::string title;
  std::string filter;              // choose_file
  std::filesystem::path start;     // choose_folder
};
std::vector<ChooserRequest> chooser_requests();

// The error boxes shown, in order (title, text).
std::vector<std::pair<std::string, std::string>> errors_shown();

// Forgets the tray, scripted answers, requests and errors (between tests).
void reset();

}  // namespace headless
}  // namespace shell
