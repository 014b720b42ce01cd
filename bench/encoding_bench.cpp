// Converting the short texts the player meets at its edges (a song title read from the
// GB18030 history file, a title written to it, a GBK lyrics file), next to the floor:
// the same bytes through one iconv descriptor opened once, outside the loop.
#include "platform/text/encoding.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace {

const std::string TITLE = "周杰伦 - 晴天（第17版 Live）";  // a history record's title

// An LRC file of 60 lines, about 2 KB.
std::string make_lyrics() {
  std::string lrc;
  for (int i = 0; i < 60; ++i) {
    lrc += "[0" + std::to_string(i / 60) + ":" + std::to_string(10 + i % 50) + ".00]故事的小黄花 从出生那年就飘着\r\n";
  }
  return lrc;
}

const std::string& lyrics_utf8() {
  static const std::string lyrics = make_lyrics();
  return lyrics;
}

// The floor: iconv of `in` through a descriptor that stays open.
void iconv_floor(benchmark::State& state, const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 4, '\0');
  for (auto _ : state) {
    char* in_ptr = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(out_ptr);
  }
  iconv_close(cd);
}

void BM_TitleFromGb18030(benchmark::State& state) {
  const std::string bytes = text::from_utf8(TITLE, text::Encoding::GB18030);
  for (auto _ : state) benchmark::DoNotOptimize(text::to_utf8(bytes, text::Encoding::GB18030));
}
BENCHMARK(BM_TitleFromGb18030);

void BM_TitleFromGb18030Floor(benchmark::State& state) {
  iconv_floor(state, "UTF-8", "GB18030", text::from_utf8(TITLE, text::Encoding::GB18030));
}
BENCHMARK(BM_TitleFromGb18030Floor);

void BM_TitleToGb18030(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(text::from_utf8(TITLE, text::Encoding::GB18030));
}
BENCHMARK(BM_TitleToGb18030);

void BM_TitleToGb18030Floor(benchmark::State& state) { iconv_floor(state, "GB18030", "UTF-8", TITLE); }
BENCHMARK(BM_TitleToGb18030Floor);

void BM_LyricsFromGbk(benchmark::State& state) {
  const std::string bytes = text::from_utf8(lyrics_utf8(), text::Encoding::GB18030);
  for (auto _ : state) benchmark::DoNotOptimize(text::decode_utf8_or_gbk(bytes));
}
BENCHMARK(BM_LyricsFromGbk);

void BM_LyricsFromGbkFloor(benchmark::State& state) {
  iconv_floor(state, "UTF-8", "GB18030", text::from_utf8(lyrics_utf8(), text::Encoding::GB18030));
}
BENCHMARK(BM_LyricsFromGbkFloor);

}  // namespace

BENCHMARK_MAIN();
