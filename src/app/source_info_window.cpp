#include "app/source_info_window.h"

#include "app/globals.h"
#include "app/open_form.h"
#include "platform/forms/forms.h"
#include "resources/embedded.h"
#include "ui_core/host_window.h"
#include "ui_core/window_animation.h"

#include <cstdint>

namespace app {
namespace {

constexpr std::uint32_t WINDOW_COLOUR = 0x5AA0D2;
constexpr int WINDOW_ALPHA = 254;

// What the window says of the music service: seven paragraphs, the first and the last
// indented with two blanks, the others with two ideographic spaces.
constexpr const char* DESCRIPTION =
    "  本软件的歌曲、封面与歌词均来自旋风音乐，版权归原作者及旋风音乐所有。\r\n"
    "\u3000\u3000旋风音乐是一个面向所有爱乐人的在线音乐服务，收录了大量正版歌曲，"
    "每天都有新歌上架。\r\n"
    "\u3000\u3000在这里，你可以听到林夏、苏沐白、陈一舟等歌手的最新作品，"
    "也可以找到许多经典老歌。\r\n"
    "\u3000\u3000除了本软件，云雀播放器、小橘音乐盒和星尘听歌等播放器也在使用"
    "旋风音乐的曲库。\r\n"
    "\u3000\u3000搜索歌曲、在线试听、同步歌词、下载收藏，一切都简单而快捷。\r\n"
    "\u3000\u3000如果你喜欢某位歌手，请支持正版，到旋风音乐购买专辑或数字单曲。\r\n"
    "  更多好听的音乐，请访问旋风音乐官方网站：music.xuanfeng.example ！";

}  // namespace

void on_source_info_window_created(forms::Form& form) {
  const win::Hwnd window = form.handle();
  ui::AttachOptions options;
  options.background_colour = WINDOW_COLOUR;
  options.caption_flags = ui::CAPTION_TITLE;
  options.layered_alpha = WINDOW_ALPHA;
  g_source_info_host->attach(window, options);
  g_source_info_host->show(ui::WINDOW_ANIM_FROM_TOP);
  g_source_info_host->set_close_animation(ui::WINDOW_ANIM_FROM_BOTTOM);

  ui::StripImageButton& close = *g_source_info_close_button;
  close.create(window, 333, 7, 38, 22);
  close.set_image(resources::copy_of(resources::player_close_strip()), 3);
  close.bind_event(ui::UIM_CLICK, [](const ui::ControlEvent&) { close_source_info_window(); });

  g_source_info_logo->create(window, 20, 38, 60, 60, resources::player_source_logo());

  ui::TextEditOptions text;
  text.text = DESCRIPTION;
  text.font_face = "微软雅黑";
  text.font_size = 15;
  text.multi_line = true;
  text.input_mode = ui::EDIT_MODE_READ_ONLY;
  text.layout_mode = ui::LAYOUT_MODE_VERTICAL_BAR;
  g_source_info_text->create(window, 90, 38, 265, 180, text);

  g_source_info_title_label->create(window, 23, 95, 60, 24, SOURCE_SERVICE_NAME);

  g_source_info_host->set_message_hook(source_info_message_filter);
}

void close_source_info_window() { close_form(SOURCE_INFO_WINDOW_NAME); }

// The host lets go of its window whenever the window is destroyed (HostWindow's own
// WM_DESTROY handling), whatever a hook answers; answering -1 lets that handling and the
// form's procedure see WM_DESTROY too, so nothing of this window stays behind and the
// next load attaches the same host and controls afresh.
win::Lresult source_info_message_filter(win::Hwnd, win::Msg, win::Wparam, win::Lparam) { return -1; }

}  // namespace app
