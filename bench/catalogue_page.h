// The catalogue pages the online benchmarks read: 200 songs as the catalogue answers a
// search, and the same songs in a page near the body cap; each made once per process.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace bench {

inline constexpr int SONG_COUNT = 200;

// A page as the catalogue answers it: an array of songs with Chinese titles and artists,
// media and cover URLs with query strings, and a few members nobody reads.
inline std::string make_catalogue_page() {
  constexpr std::array<std::string_view, 8> AUTHORS = {"周杰伦", "陈奕迅", "林俊杰", "王菲",
                                                       "邓紫棋", "五月天", "张学友", "Beyond"};
  constexpr std::array<std::string_view, 8> TITLES = {"晴天", "十年", "江南", "红豆",
                                                      "光年之外", "倔强", "吻别", "海阔天空"};
  nlohmann::ordered_json page = nlohmann::ordered_json::array();
  for (int i = 0; i < SONG_COUNT; ++i) {
    const std::string id = std::to_string(100000 + i * 37);
    page.push_back({
        {"id", 100000 + i * 37},
        {"author", std::string(AUTHORS[i % AUTHORS.size()]) + (i % 5 == 0 ? "、群星" : "")},
        {"title", std::string(TITLES[i % TITLES.size()]) + "（第" + std::to_string(i + 1) + "版 Live）"},
        {"src", "https://music.example.com/stream/" + id + ".mp3?vkey=9F3A" + id + "&guid=5150825362&fromtag=66"},
        {"cover", "https://img.example.com/cover/T002R300x300M000" + id + ".jpg?max_age=2592000"},
        {"duration", 180 + i % 120},
        {"lrc", i % 3 == 0},
    });
  }
  return page.dump();
}

inline const std::string& catalogue_page() {
  static const std::string page = make_catalogue_page();
  return page;
}

// A page just under the player's 32 MiB body cap: the 200 songs followed by as many
// more small entries as fill 30 MiB.
inline const std::string& page_near_body_cap() {
  static const std::string page = [] {
    constexpr std::size_t BYTES = 30u << 20;
    constexpr std::string_view ENTRY =
        R"({"author":"歌手","title":"歌","src":"http:\/\/x\/song?id=0","cover":"http:\/\/x\/cover?id=0","id":0},)";
    const std::string& songs = catalogue_page();
    std::string out = songs.substr(0, songs.size() - 1) + ",";
    out.reserve(BYTES);
    while (out.size() + ENTRY.size() + 1 < BYTES) out += ENTRY;
    out.back() = ']';
    return out;
  }();
  return page;
}

}  // namespace bench
