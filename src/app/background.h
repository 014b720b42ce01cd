// The background-picture button: with "使用彩色背景" on, a picture file chosen by the
// user becomes the main window's background. A file that is too large, cannot be read
// or is no picture is refused with a message, and the background stays as it was.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// Picture files larger than this are refused.
inline constexpr std::uintmax_t MAX_BACKGROUND_BYTES = 16u << 20;
inline constexpr std::string_view BACKGROUND_FILTER = "图片文件(*.bmp;*.jpg;*.jpeg;*.png)";
// What the button says when a file is refused (title "发生错误").
inline constexpr std::string_view BACKGROUND_TOO_LARGE_MESSAGE = "这张图片太大了，请选择 16 MB 以内的图片！";
inline constexpr std::string_view BACKGROUND_NOT_PICTURE_MESSAGE = "这个文件不是图片，请换一个文件！";
inline constexpr std::string_view BACKGROUND_UNREADABLE_MESSAGE = "无法读取这个文件，请换一个文件！";

void change_background();

}  // namespace app
