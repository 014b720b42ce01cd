#include "downloads/downloader_window.h"

#include "app/globals.h"
#include "app/open_form.h"
#include "downloads/download_tasks.h"
#include "downloads/new_task_window.h"
#include "platform/forms/forms.h"
#include "platform/win/win.h"
#include "resources/embedded.h"
#include "ui_controls/image_button.h"
#include "ui_controls/list_view.h"
#include "ui_controls/picture_box.h"
#include "ui_controls/strip_image_button.h"
#include "ui_controls/text_label.h"
#include "ui_core/framework.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/window_animation.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace downloads {
namespace {

constexpr std::uint32_t WINDOW_COLOUR = 0xA498EF;
constexpr int WINDOW_ALPHA = 254;

using Bytes = std::vector<std::uint8_t>;

struct ToolbarButton {
  int left;
  const char* caption;
  std::span<const std::uint8_t> (*icon)();
  void (*operation)();
};

// Element 1 lies left of the window and is never enabled: new tasks come from the song
// list's download command.
const ToolbarButton TOOLBAR[] = {
    {-50, "新建", resources::player_toolbar_new, open_new_task_window},
    {28, "开始", resources::player_toolbar_start, resume_selected_task},
    {78, "删除", resources::player_toolbar_delete, delete_selected_task},
    {125, "暂停", resources::player_toolbar_pause, pause_selected_task},
};

// The first cell's icon of each task state (running, paused, failed, -, finished).
std::shared_ptr<const ui::ImageList> state_icons() {
  auto icons = std::make_shared<ui::ImageList>();
  icons->icon_width = 16;
  icons->icon_height = 16;
  std::span<const std::uint8_t> (*const pictures[])() = {
      resources::player_task_running, resources::player_task_paused, resources::player_task_failed, nullptr,
      resources::player_task_finished};
  for (auto* picture : pictures) icons->icons.push_back(picture ? ui::image_from_bytes(picture()) : nullptr);
  return icons;
}

void create_list(win::Hwnd window) {
  ui::ListView& list = *app::g_download_list;
  list.create(window, 9, 96, 440, 156);
  list.set_image_lists({}, {}, state_icons());
  list.insert_column(1, "文件名", 100);
  list.insert_column(2, "大小", 70);
  list.insert_column(3, "进度", 50);
  list.insert_column(4, "速度", 70);
  list.insert_column(5, "剩余时间", 70);
  list.insert_column(6, "已用时间", 70);
  // The toolbar follows the selection (after the list has moved it).
  list.set_press_handler([](const ui::ListViewEvent&) { win::post_task(update_download_toolbar); });
}

void create_toolbar(win::Hwnd window) {
  const Bytes hover = resources::copy_of(resources::player_toolbar_hover());
  for (std::size_t i = 0; i < std::size(TOOLBAR); ++i) {
    const ToolbarButton& entry = TOOLBAR[i];
    ui::ImageButton& button = *app::g_download_toolbar[i];
    button.create(window, entry.left, 38, 41, 48, entry.caption);
    button.disabled(true);
    button.draw_mode(ui::IMAGE_MODE_STRETCH);
    button.hover_image(hover);
    button.icon(resources::copy_of(entry.icon()));
    button.icon_layout(2);
    // The toolbar acts when the button goes down. A disabled button gets no input.
    void (*operation)() = entry.operation;
    button.bind_event(win::WM_LBUTTONDOWN, [operation](const ui::ControlEvent&) { operation(); });
  }
}

}  // namespace

void on_downloader_window_created(forms::Form& form) {
  const win::Hwnd window = form.handle();
  ui::AttachOptions options;
  options.background_colour = WINDOW_COLOUR;
  options.caption_flags = 0;
  options.layered_alpha = WINDOW_ALPHA;
  options.frame_option = 0;
  app::g_downloader_host->attach(window, options);
  app::g_downloader_host->show(ui::WINDOW_ANIM_ZOOM);
  app::g_downloader_host->set_close_animation(ui::WINDOW_ANIM_FADE);

  ui::StripImageButton& close = *app::g_downloader_close_button;
  close.create(window, 413, 7, 38, 22);
  close.set_image(resources::copy_of(resources::player_close_strip()), 3);
  close.bind_event(ui::UIM_CLICK, [](const ui::ControlEvent&) { hide_downloader_window(); });

  app::g_downloader_logo->create(window, 16, 12, 24, 24, resources::player_default_cover());

  ui::TextLabelOptions title;
  title.text_colour = ui::rgb_to_argb(0xFF0090, WINDOW_ALPHA);
  title.font_face = "微软雅黑";
  title.text_effect = ui::TEXT_EFFECT_OUTLINE;
  title.effect_colour = ui::rgb_to_argb(0xFFFFFF);
  // Clear of the logo's right edge (40), so the title's outline never touches it.
  app::g_downloader_title_label->create(window, 43, 12, 80, 24, "Zuvo旋风", title);

  create_list(window);
  create_toolbar(window);
  form.timer(DOWNLOAD_TIMER).set_tick_handler(on_download_timer);
}

void hide_downloader_window() {
  if (forms::Form* form = forms::find(DOWNLOADER_WINDOW_NAME)) form->visible(false);
}

void open_new_task_window() {
  forms::Form* form = forms::find(DOWNLOADER_WINDOW_NAME);
  forms::load(NEW_TASK_WINDOW_NAME, true, form ? form->handle() : win::Hwnd{});
}

void show_downloader_window() { app::open_form(DOWNLOADER_WINDOW_NAME); }

}  // namespace downloads
