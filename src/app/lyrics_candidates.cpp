#include "app/lyrics_candidates.h"

namespace app {

void start_lyrics_search(std::string) {}
void toggle_lyrics_candidates() {}
void load_chosen_lyrics() {}

}  // namespace app
