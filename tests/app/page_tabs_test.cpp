// The three page tabs under the cover, on the whole program started in-process: each
// shows its page in the list area and hides the other two, and the window shows it.

#include "app/globals.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using app_test::ProgramTest;

class PageTabsTest : public ProgramTest {
 protected:
  // The pixels the window shows in the list area the three pages share.
  std::vector<std::uint32_t> list_area() const {
    std::vector<std::uint32_t> pixels;
    for (int y = 205; y < 205 + 220; ++y)
      for (int x = 10; x < 10 + 340; ++x) pixels.push_back(win::headless::pixel(main, x, y));
    return pixels;
  }
};

TEST_F(PageTabsTest, EachTabShowsItsPageAlone) {
  // At start-up the search results show.
  EXPECT_TRUE(app::g_search_list->visible());
  EXPECT_FALSE(app::g_history_list->visible());
  EXPECT_FALSE(app::g_about_page_text->visible());

  const struct {
    int tab;  // 1 " 网络音乐", 2 " 本地历史", 3 " 关于我们"
    bool search, history, about;
  } steps[] = {{2, false, true, false}, {3, false, false, true}, {3, false, false, true},
               {1, true, false, false}, {3, false, false, true}, {2, false, true, false}};
  // What the list area showed with each tab; the same tab shows the same picture again.
  std::map<int, std::vector<std::uint32_t>> shown;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tab);
    click(*app::g_page_tabs[step.tab - 1]);
    settle(100);
    EXPECT_EQ(app::g_search_list->visible(), step.search);
    EXPECT_EQ(app::g_history_list->visible(), step.history);
    EXPECT_EQ(app::g_about_page_text->visible(), step.about);
    const std::vector<std::uint32_t> area = list_area();
    if (const auto seen = shown.find(step.tab); seen != shown.end()) {
      EXPECT_TRUE(seen->second == area) << "the page looks different the second time";
    } else {
      shown[step.tab] = area;
    }
  }
  // Three pages, three pictures.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FALSE(shown[1] == shown[2]);
  EXPECT_FALSE(shown[1] == shown[3]);
  EXPECT_FALSE(shown[2] == shown[3]);
}

}  // namespace
