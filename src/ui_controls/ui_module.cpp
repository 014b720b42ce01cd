#include "ui_controls/ui_module.h"

#include "ui_controls/caption_builder.h"
#include "ui_core/environment.h"

namespace ui {

void fill_edit_context_menu() {
  constexpr bool BY_MESSAGE = true;
  g_edit_context_menu.add_item("剪切(&T)", {}, MENU_STATE_NORMAL, MENU_TYPE_NORMAL, BY_MESSAGE, EDIT_COMMAND_CUT);
  g_edit_context_menu.add_item("复制(&C)", {}, MENU_STATE_NORMAL, MENU_TYPE_NORMAL, BY_MESSAGE, EDIT_COMMAND_COPY);
  g_edit_context_menu.add_item("粘贴(&P)", {}, MENU_STATE_NORMAL, MENU_TYPE_NORMAL, BY_MESSAGE, EDIT_COMMAND_PASTE);
  g_edit_context_menu.add_item("", {}, MENU_STATE_NORMAL, MENU_TYPE_SEPARATOR);
  g_edit_context_menu.add_item("全部选择(&A)", {}, MENU_STATE_NORMAL, MENU_TYPE_NORMAL, BY_MESSAGE,
                               EDIT_COMMAND_SELECT_ALL);
}

void setup_ui_environment() {
  setup_core_environment();
  fill_edit_context_menu();
  g_caption_builder = std::make_shared<ControlCaptionBuilder>();
}

int init_ui_module() {
  setup_ui_environment();
  return 0;
}

}  // namespace ui
