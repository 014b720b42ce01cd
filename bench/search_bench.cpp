// A catalogue page of 200 songs from the HTTP body to the filled song list, as a search
// click does after its request: the page read into songs (parse, four texts of every
// song decoded) and the rows appended with the one shared icon, the list repainted once.
// The same binary runs the JSON benchmarks of json_document_bench.cpp beside it: the
// bare nlohmann parse there is the floor.
#include "catalogue_page.h"
#include "list_scene.h"
#include "app/search.h"
#include "online/music_search.h"
#include "ui_controls/song_list.h"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
