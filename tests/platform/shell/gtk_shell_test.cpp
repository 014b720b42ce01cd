// The tray icon and the dialogs on a real X server (Xvfb): without a system tray the
// icon is set but nobody shows it; with trayer as the tray it is embedded and the
// user's clicks on it reach the owner window; the choosers and the error box are modal
// GTK dialogs over their owner that answer what the user did. With ZUVO_TEST_PNG_DIR
// set a screenshot of the tray is saved there as shell_tray_screenshot.png.
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"
#include "resources/embedded.h"

#include <gtest/gtest.h>

#include "support/display_programs.h"  // after gtest: X11 defines macros like None
#include <gdk/gdkx.h>
#include "support/gtk_display.h"


#include <fstream>
#include <functional>
#include <vector>

namespace shell {
namespace {

using namespace std::chrono_literals;
using namespace test_support;
namespace fs = std::filesystem;

const std::string TIP = "Zuvo音乐1.54";

// A system tray on the test's display while it lives.
class Tray {
 public:
  // Whether it took the display's tray selection.
  bool running() const { return program_.running(detail::tray_manager_running); }

 private:
  DisplayProgram program_{"trayer"};
};

class GtkShell : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GSETTINGS_BACKEND", "memory", 0);  // the chooser keeps its settings in this process
    ASSERT_TRUE(display.start());
    // A tray and the icons it holds destroy each other's windows as icons come and go:
    // an X error about a window gone meanwhile is ignored (GDK's own handler would end
    // the test process when it arrives, often during a later test).
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    trapping_ = true;
    ASSERT_TRUE(win::register_class({"zuvo.test.shell", [this](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
                                       if (m == WM_TRAY_NOTIFY) actions.push_back(w);
                                       return win::def_window_proc(h, m, w, l);
                                     }}));
    owner = win::create_window(0, "zuvo.test.shell", "owner", win::WS_POPUP | win::WS_VISIBLE, 100, 100, 200, 150);
    ASSERT_TRUE(owner);
  }
  void TearDown() override {
    set_tray_icon(owner, {}, "");
    if (trapping_) gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  }

  std::vector<win::Wparam> actions;
  win::Hwnd owner;
  bool trapping_ = false;
  GtkDisplay display;  // last: shut down first, while the procedure can still write actions
};

TEST_F(GtkShell, NoTrayHostWithoutASystemTray) {
  ASSERT_FALSE(detail::tray_manager_running()) << "another program holds the tray on this display";
  EXPECT_FALSE(tray_host_available());
  ASSERT_TRUE(set_tray_icon(owner, resources::program_icon_ico(), TIP));
  EXPECT_FALSE(tray_host_available());
  EXPECT_FALSE(set_tray_icon(owner, {}, TIP));
  EXPECT_EQ(detail::status_icon(), nullptr);
}

// Clicks the pointer's button at a screen point, as the user would.
void click_at(int x, int y, unsigned button, int times = 1) {
  ServerGrab grab;
  grab.click(x, y, button, times);
  XSync(grab.display(), False);
}

TEST_F(GtkShell, EmbeddedInATrayAndClicksReachTheOwner) {
  Tray tray;
  ASSERT_TRUE(tray.running()) << "no system tray: install trayer (tools/install-deps)";
  EXPECT_TRUE(tray_host_available()) << "a tray runs, even before an icon is set";
  ASSERT_TRUE(set_tray_icon(owner, resources::program_icon_ico(), TIP));
  ASSERT_TRUE(tray_host_available()) << "the icon was never embedded";

  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStatusIcon* icon = detail::status_icon();
  ASSERT_NE(icon, nullptr);
  // The icon file's image made for a tray's sizes is the one decoded, not its largest.
  EXPECT_EQ(gdk_pixbuf_get_width(gtk_status_icon_get_pixbuf(icon)), 64);
  gchar* tip = gtk_status_icon_get_tooltip_text(icon);
  EXPECT_STREQ(tip, TIP.c_str());
  g_free(tip);
  GdkRectangle area{};
  ASSERT_TRUE(win::wait_pumping(
      [&] { return gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr) && area.width > 1; }, PATIENCE));
  G_GNUC_END_IGNORE_DEPRECATIONS
  pump_for(300ms);  // the tray paints the docked icon
  Pixbuf shot = screenshot(area.x - 40, area.y - 8, area.width + 80, area.height + 16);
  ASSERT_TRUE(shot);
  keep_png(shot, "shell_tray_screenshot.png");

  const int x = area.x + area.width / 2, y = area.y + area.height / 2;
  const struct {
    unsigned button;
    int clicks;
    std::vector<win::Wparam> expected;
  } cases[] = {
      {1, 1, {1}},
      {3, 1, {3}},
      {1, 2, {1, 2, 1}},  // released, double click, released
  };
  for (const auto& c : cases) {
    actions.clear();
    click_at(x, y, c.button, c.clicks);
    EXPECT_TRUE(win::wait_pumping([&] { return actions.size() >= c.expected.size(); }, PATIENCE));
    pump_for(100ms);  // nothing more comes
    EXPECT_EQ(actions, c.expected) << "button " << c.button << " x" << c.clicks;
  }
}

// Making a status icon takes a while: one set for a window that is showing is made once
// the window has shown, without anyone asking for it (a second icon set meanwhile is the
// one made); one set for a hidden window is made at once.
TEST_F(GtkShell, AnIconForAShowingWindowIsMadeOnceTheWindowHasShown) {
  Tray tray;
  ASSERT_TRUE(tray.running()) << "no system tray: install trayer (tools/install-deps)";
  const std::string other_tip = "另一个";
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown window" : "hidden window");
    win::show_window(owner, shown ? win::SW_SHOWNORMAL : win::SW_HIDE);
    ASSERT_TRUE(set_tray_icon(owner, resources::program_icon_ico(), TIP));
    ASSERT_TRUE(set_tray_icon(owner, resources::program_icon_ico(), other_tip));
    EXPECT_EQ(detail::tray_icon_waiting(), shown);
    EXPECT_EQ(detail::status_icon() == nullptr, shown);
    ASSERT_TRUE(win::wait_pumping([] { return detail::status_icon() != nullptr; }, PATIENCE)) << "never made";
    EXPECT_FALSE(detail::tray_icon_waiting());
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkStatusIcon* icon = detail::status_icon();
    EXPECT_TRUE(win::wait_pumping([icon] { return gtk_status_icon_is_embedded(icon) != FALSE; }, PATIENCE))
        << "the tray never held it";
    gchar* tip = gtk_status_icon_get_tooltip_text(icon);
    EXPECT_STREQ(tip, other_tip.c_str());
    g_free(tip);
    G_GNUC_END_IGNORE_DEPRECATIONS
    EXPECT_FALSE(set_tray_icon(owner, {}, TIP));
    EXPECT_EQ(detail::status_icon(), nullptr);
  }
}

// Answers the first dialog of the type that appears, once check() accepts it and
// respond() said which answer; gives up (cancelling) after the patience.
class DialogAnswer {
 public:
  DialogAnswer(GType type, std::function<bool(GtkWidget*)> ready, int response)
      : type_(type), ready_(std::move(ready)), response_(response), started_(win::Clock::now()) {
    source_ = g_timeout_add(20, &DialogAnswer::tick, this);
  }
  ~DialogAnswer() {
    if (source_) g_source_remove(source_);
  }
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;
  GtkWidget* seen = nullptr;  // the dialog answered
  bool timed_out = false;

 private:
  static gboolean tick(gpointer data) {
    auto* self = static_cast<DialogAnswer*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* dialog = nullptr;
    for (GList* w = windows; w; w = w->next)
      if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, self->type_) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        dialog = GTK_WIDGET(w->data);
    g_list_free(windows);
    const bool late = win::Clock::now() - self->started_ > PATIENCE;
    if (!dialog || (!late && !self->ready_(dialog))) return G_SOURCE_CONTINUE;
    self->seen = dialog;
    self->timed_out = late;
    self->source_ = 0;
    gtk_dialog_response(GTK_DIALOG(dialog), late ? GTK_RESPONSE_CANCEL : self->response_);
    return G_SOURCE_REMOVE;
  }

  GType type_;
  std::function<bool(GtkWidget*)> ready_;
  int response_;
  win::Clock::time_point started_;
  guint source_ = 0;
};

TEST_F(GtkShell, FileChooserOverItsOwnerAnswersTheChosenFile) {
  const fs::path folder = fs::temp_directory_path() / ("zuvo-chooser-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path song = folder / "歌曲.MP3";
  std::ofstream(song) << "x";

  GtkWindow* parent = nullptr;
  int filters = 0;
  bool shown_song = false;
  DialogAnswer answer(
      GTK_TYPE_FILE_CHOOSER_DIALOG,
      [&](GtkWidget* dialog) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (!parent) {
          parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
          GSList* list = gtk_file_chooser_list_filters(chooser);
          filters = static_cast<int>(g_slist_length(list));
          g_slist_free(list);
          gtk_file_chooser_set_filename(chooser, song.c_str());
        }
        gchar* name = gtk_file_chooser_get_filename(chooser);
        shown_song = name && fs::path(name) == song;
        g_free(name);
        return shown_song;
      },
      GTK_RESPONSE_ACCEPT);
  const auto chosen = choose_file(owner, "打开音乐", "音乐|*.mp3|所有文件|*.*");
  EXPECT_FALSE(answer.timed_out) << "the chooser never selected the file";
  EXPECT_EQ(chosen, song);
  EXPECT_EQ(parent, GTK_WINDOW(display.backend().native_window(owner)));
  EXPECT_EQ(filters, 2);
  fs::remove_all(folder);
}

TEST_F(GtkShell, CancelledFolderChooserAnswersNothing) {
  DialogAnswer answer(GTK_TYPE_FILE_CHOOSER_DIALOG, [](GtkWidget*) { return true; }, GTK_RESPONSE_CANCEL);
  EXPECT_EQ(choose_folder(owner, "选择文件夹", fs::temp_directory_path()), std::nullopt);
  EXPECT_NE(answer.seen, nullptr);
}

TEST_F(GtkShell, ErrorBoxShowsTitleAndText) {
  std::string title, text;
  DialogAnswer answer(
      GTK_TYPE_MESSAGE_DIALOG,
      [&](GtkWidget* dialog) {
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        gchar* body = nullptr;
        g_object_get(dialog, "text", &body, nullptr);
        text = body ? body : "";
        g_free(body);
        return true;
      },
      GTK_RESPONSE_OK);
  show_error("Zuvo音乐", "找不到音频解码器 (gstreamer1.0-plugins-good)");
  EXPECT_NE(answer.seen, nullptr);
  EXPECT_EQ(title, "Zuvo音乐");
  EXPECT_EQ(text, "找不到音频解码器 (gstreamer1.0-plugins-good)");
}

}  // namespace
}  // namespace shell
