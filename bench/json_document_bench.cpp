// Reading a catalogue page of 200 songs: parsed with JsonDocument and its four members
// of every song read through get_value paths ("[17].title"), as the music search does,
// next to a bare nlohmann parse and iteration of the same body, the floor.
#include "catalogue_page.h"
#include "online/json_document.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace {

using bench::catalogue_page;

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

// The search benchmark runs these next to its own, in one binary with its own main.
#ifndef ZUVO_BENCH_NO_MAIN
BENCHMARK_MAIN();
#endif
