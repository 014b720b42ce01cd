// The new-download-task window "新建音乐下载任务": asks for the folder a download is
// saved in (the desktop at first, "更改" opens a folder chooser), then "立即下载" checks
// the address, the name and the folder and starts the task through add_download_task.
// The address and the name travel in two edit boxes outside the visible area; the song
// list's download command fills them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace forms {
class Form;
}

namespace downloads {

// The form's name, and the two edit boxes outside its visible area that carry the
// address and the file name.
inline constexpr std::string_view NEW_TASK_WINDOW_NAME = "NewTaskWindow";
inline constexpr const char* ADDRESS_EDIT = "编辑框_下载地址";
inline constexpr const char* NAME_EDIT = "编辑框_文件名称";

// What "立即下载" says when it refuses (the window stays open).
inline constexpr std::string_view EMPTY_ADDRESS_MESSAGE = "下载地址不能为空！";
inline constexpr std::string_view BAD_ADDRESS_MESSAGE = "只能下载 http、https 或 ftp 地址的文件！";
inline constexpr std::string_view EMPTY_NAME_MESSAGE = "文件名称不能为空！";
// Also for a folder that is not an absolute path.
inline constexpr std::string_view UNWRITABLE_FOLDER_MESSAGE = "这个文件夹无法写入，请换一个存储路径！";
// The downloader window, which holds the task list, could not be built: no task.
inline constexpr std::string_view NO_DOWNLOADER_MESSAGE = "下载窗口无法打开，下载任务没有建立！";
inline constexpr std::string_view REFUSAL_TITLE = "提示";
// The longest clipboard text taken as the address.
inline constexpr std::size_t MAX_CLIPBOARD_ADDRESS_BYTES = 4096;

// NewTaskWindow's created event: the desktop folder with a trailing "/", the
// clipboard's text as the address when it is a download address.
void on_new_task_window_created(forms::Form& form);
// The buttons of one window, each acting on the form it belongs to.
// "更改": a folder chooser titled "保存文件"; cancelling keeps the folder.
void on_change_folder_clicked(forms::Form& form);
// "立即下载": refuses (and stays open) or starts the task and closes the window.
void on_download_now_clicked(forms::Form& form);
// "取消".
void close_new_task_window(forms::Form& form);
// Whether a file can be created in the folder: creates a new file of a unique name
// there (never touching an existing one), writes three bytes, removes it.
bool is_folder_writable(const std::string& folder);

}  // namespace downloads
