// A catalogue page of 200 songs from the HTTP body to the filled song list, as a search
// does after its request: the page read into songs (parse, four texts of every song
// decoded) and the rows appended with the one shared icon, the list repainted once; a
// page near the body cap read on the worker; a page appended to a long list.
// The same binary runs the JSON benchmarks of json_document_bench.cpp beside it: the
// bare nlohmann parse there is the floor.
#include "catalogue_page.h"
#include "list_scene.h"
#include "app/search.h"
#include "online/music_search.h"
#include "ui_controls/song_list.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace bench;

// The page body read into songs.
void BM_SearchPageToSongs(benchmark::State& state) {
  const std::string& body = catalogue_page();
  for (auto _ : state) {
    auto songs = parse_song_page(body);
    benchmark::DoNotOptimize(songs);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_SearchPageToSongs);

// A page near the body cap read into its first 200 songs: what the search worker does
// before the rows go to the UI thread (on the UI thread before, it stopped the window
// for as long). Next to it, its floor: the bare nlohmann parse of the same body.
void BM_PageNearBodyCapToSongs(benchmark::State& state) {
  const std::string& body = page_near_body_cap();
  for (auto _ : state) {
    auto songs = parse_song_page(body);
    if (!songs || songs->size() != SONG_COUNT) state.SkipWithError("the page was not read");
    benchmark::DoNotOptimize(songs);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PageNearBodyCapToSongs)->Unit(benchmark::kMillisecond);

void BM_FloorBareParsePageNearBodyCap(benchmark::State& state) {
  const std::string& body = page_near_body_cap();
  for (auto _ : state) {
    auto page = nlohmann::ordered_json::parse(body);
    benchmark::DoNotOptimize(page.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_FloorBareParsePageNearBodyCap)->Unit(benchmark::kMillisecond);

// The search list's place and size on the bench window.
struct SearchScene : HostedWindow {
  SearchScene() { list.create(window, 10, 205, 340, 220); }
  ui::SongList list;
};

// The page body to a list of 200 rows shown: the list emptied, the page read, the rows
// appended and the list repainted (its visible rows drawn, composed and presented).
void BM_SearchPageToSongList(benchmark::State& state) {
  const std::string& body = catalogue_page();
  SearchScene scene;
  for (auto _ : state) {
    scene.list.clear(false);
    const std::vector<FoundSong> songs = parse_song_page(body).value_or(std::vector<FoundSong>{});
    app::append_rows(scene.list, app::song_rows(songs));
  }
  if (scene.list.count() != SONG_COUNT) state.SkipWithError("the list was not filled");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_SearchPageToSongList);

// One page of 200 rows appended to a list that already holds range(0) rows, and the
// list repainted: what the UI thread does when a next page arrives. Its time must not
// grow with the rows already there.
void BM_AppendPageToFilledList(benchmark::State& state) {
  const std::vector<ui::SongListItem> rows = app::song_rows(parse_song_page(catalogue_page()).value());
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<SearchScene>();
    for (int filled = 0; filled < state.range(0); ++filled)
      scene->list.insert_item({}, rows[std::size_t(filled) % rows.size()], false);
    scene->list.repaint();
    state.ResumeTiming();
    app::append_rows(scene->list, rows);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendPageToFilledList)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the page's 200 rows copied into a vector, the least the rows cost to hand over.
void BM_FloorCopyPageRows(benchmark::State& state) {
  const std::vector<ui::SongListItem> rows = app::song_rows(parse_song_page(catalogue_page()).value());
  for (auto _ : state) {
    std::vector<ui::SongListItem> copy(rows);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_FloorCopyPageRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
