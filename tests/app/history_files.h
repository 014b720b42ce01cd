// What the play history tests share: the file's bytes read and written as they are, a
// record made from a title, and a record's line as the file holds it.
#pragma once

#include "app/history.h"
#include "platform/text/encoding.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace app_test {

inline constexpr const char* A_DAY = "2015.11.3";

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline app::HistoryRecord record(std::string title, std::string date = A_DAY) {
  return {title, "歌手" + title, "http://media.test/" + title + ".mp3", "http://cover.test/" + title + ".jpg",
          date};
}

// The record's line as the file holds it (no line break).
inline std::string line_of(const app::HistoryRecord& r) {
  return text::from_utf8(r.title + "|" + r.artist + "|" + r.media_url + "|" + r.cover_url + "|" + r.date,
                         text::Encoding::GB18030);
}

}  // namespace app_test
