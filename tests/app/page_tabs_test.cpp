// The three page tabs under the cover, on the whole program started in-process: each
// shows its page in the list area and hides the other two.

#include "app/globals.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

namespace {

using app_test::ProgramTest;

class PageTabsTest : public ProgramTest {};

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
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tab);
    click(*app::g_page_tabs[step.tab - 1]);
    settle(100);
    EXPECT_EQ(app::g_search_list->visible(), step.search);
    EXPECT_EQ(app::g_history_list->visible(), step.history);
    EXPECT_EQ(app::g_about_page_text->visible(), step.about);
  }
}

}  // namespace
