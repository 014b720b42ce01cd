// What the parts of the shell share: which display the window system shows windows on,
// and the modal wait for a GTK dialog.
#pragma once

#include "platform/win/win.h"

#include <string>
#include <string_view>
#include <vector>

struct _GtkWidget;
struct _GtkWindow;
struct _GtkStatusIcon;

namespace shell::detail {

// True when the window system runs on the GTK backend (false before it starts).
bool on_gtk();

// The GtkWindow showing a window of ours; null when there is none (or not on GTK).
_GtkWindow* gtk_parent(win::Hwnd owner);

// Shows a GTK dialog modal over its parent and waits, running the window system's
// messages meanwhile, until the user answers; returns the GtkResponseType. The dialog is
// destroyed afterwards. A quit request cancels it.
int run_dialog(_GtkWidget* dialog);

// Whether a system tray runs on the X display (it owns the selection
// _NET_SYSTEM_TRAY_S<screen>); false when GTK shows no X display.
bool tray_manager_running();

// The tray icon shown on GTK; null when none is set, or while it waits for its window
// to show (tray_icon_waiting).
_GtkStatusIcon* status_icon();
bool tray_icon_waiting();

// One entry of a file chooser's filter list.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // shell patterns, "*.mp3"
  bool operator==(const FileFilter&) const = default;
};

// A filter text as the program writes it: "name|pattern;pattern|name|pattern...". A name
// without its pattern part takes the patterns it shows in parentheses
// ("图片文件(*.bmp;*.png)"), else every file. Empty text: no filters.
std::vector<FileFilter> parse_filter(std::string_view filter);

// A pattern that matches names whatever the case of their letters ("*.mp3" matches
// "SONG.MP3" too).
std::string caseless_pattern(std::string_view pattern);

// The headless stand-ins forget what tests set and saw.
void reset_tray();
void reset_dialogs();

}  // namespace shell::detail
