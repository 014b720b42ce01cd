// The history list filled from a long file: the UI thread's share of a load comes in
// small steps, one message of its queue each, so the window answers between them
// whatever the file's size.
#include "app/globals.h"
#include "app/history.h"
#include "history_files.h"
#include "platform/win/win.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace app_test {
namespace {

// More rows than a step of the UI thread may place: a step only moves rows built on the
// load's worker into the list, and this many take it well under a millisecond.
constexpr int MOST_ROWS_A_STEP = 1000;

class HistoryLoadTest : public ProgramTest {};

TEST_F(HistoryLoadTest, ALongHistoryReachesTheListInSmallStepsOfTheUiThread) {
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  // Short records, so that a few kilobytes of the file hold many of them.
  constexpr int RECORDS = 20000;
  const auto short_record = [](int n) { return app::HistoryRecord{std::to_string(n), "a", "u", "c", A_DAY}; };
  std::string bytes;
  for (int i = 1; i <= RECORDS; ++i) bytes += (i > 1 ? "\r\n" : "") + line_of(short_record(i));
  write_file(app::history_file_path(), bytes);

  app::load_history_list();
  // The UI thread's work one message at a time, with the rows each one added.
  ui::ListView& list = *app::g_history_list;
  int most = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (list.row_count() < RECORDS) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << list.row_count() << " rows came";
    win::Message message;
    if (!win::peek_message(message)) {
      win::wait_message();
      continue;
    }
    const int before = list.row_count();
    win::dispatch_message(message);
    most = std::max(most, list.row_count() - before);
  }
  EXPECT_LE(most, MOST_ROWS_A_STEP);
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  ASSERT_EQ(list.row_count(), RECORDS);
  for (const int row : {1, RECORDS / 2, RECORDS}) {
    SCOPED_TRACE(row);
    const app::HistoryRecord r = short_record(row);
    EXPECT_EQ(list.cell_text(row, 1), std::to_string(row));
    EXPECT_EQ(list.cell_text(row, 2), r.title);
    EXPECT_EQ(list.cell_text(row, 4), r.media_url);
    EXPECT_EQ(list.cell_text(row, 6), r.date);
  }
}

}  // namespace
}  // namespace app_test
