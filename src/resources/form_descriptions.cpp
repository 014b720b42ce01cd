#include "resources/embedded.h"

#include <array>
#include <cstddef>

namespace resources {
namespace data {
// Defined by the sources tools/embed.cmake generates.
#define ZUVO_FORM(name)                \
  extern const unsigned char name[];   \
  extern const std::size_t name##_size;
ZUVO_FORM(form_main_window)
ZUVO_FORM(form_desktop_lyrics_window)
ZUVO_FORM(form_source_info_window)
ZUVO_FORM(form_settings_window)
ZUVO_FORM(form_downloader_window)
ZUVO_FORM(form_new_task_window)
#undef ZUVO_FORM
}  // namespace data

std::span<const std::span<const std::uint8_t>> form_descriptions() {
  static const std::array<std::span<const std::uint8_t>, 6> forms = {{
      {data::form_main_window, data::form_main_window_size},
      {data::form_desktop_lyrics_window, data::form_desktop_lyrics_window_size},
      {data::form_source_info_window, data::form_source_info_window_size},
      {data::form_settings_window, data::form_settings_window_size},
      {data::form_downloader_window, data::form_downloader_window_size},
      {data::form_new_task_window, data::form_new_task_window_size},
  }};
  return forms;
}

}  // namespace resources
