// Reading a catalogue page of 200 songs: parsed with JsonDocument and its four members
// of every song read through get_value paths ("[17].title"), as the music search does,
// next to a bare nlohmann parse and iteration of the same body, the floor.
#include "online/json_document.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace {

constexpr int SONG_COUNT = 200;

// A page as the catalogue answers it: an array of songs with Chinese titles and artists,
// media and cover URLs with query strings, and a few members nobody reads.
std::string make_catalogue_page() {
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

const std::string& catalogue_page() {
  static const std::string page = make_catalogue_page();
  return page;
}

// "[k].member" in a caller's buffer.
std::string_view song_path(std::array<char, 32>& buffer, int k, std::string_view member) {
  char* p = buffer.data();
  *p++ = '[';
  p = std::to_chars(p, buffer.data() + buffer.size(), k).ptr;
  *p++ = ']';
  *p++ = '.';
  p = std::copy(member.begin(), member.end(), p);
  return std::string_view(buffer.data(), static_cast<std::size_t>(p - buffer.data()));
}

void BM_JsonDocumentCataloguePage(benchmark::State& state) {
  const std::string& body = catalogue_page();
  std::array<char, 32> path{};
  for (auto _ : state) {
    JsonDocument document;
    document.parse(body);
    const int count = document.count();
    for (int k = 0; k < count; ++k) {
      for (std::string_view member : {"author", "title", "src", "cover"}) {
        std::string value = document.get_value(song_path(path, k, member));
        benchmark::DoNotOptimize(value);
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_JsonDocumentCataloguePage);

// The floor: parse the same body with nlohmann::ordered_json and touch the four members
// of every song in place.
void BM_BareOrderedJsonCataloguePage(benchmark::State& state) {
  const std::string& body = catalogue_page();
  for (auto _ : state) {
    const auto page = nlohmann::ordered_json::parse(body);
    for (const auto& song : page) {
      for (const char* member : {"author", "title", "src", "cover"}) {
        const auto& value = song[member].get_ref<const std::string&>();
        benchmark::DoNotOptimize(value.data());
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_BareOrderedJsonCataloguePage);

}  // namespace

BENCHMARK_MAIN();
