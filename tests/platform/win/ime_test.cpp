// The input method's work reaching a window as composition messages, the texts read
// back through the context, turning the context off and on, and the caret.
#include "platform/win/headless.h"
#include "platform/win/ime.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace win {
namespace {

struct Seen {
  Msg message;
  Wparam w;
  Lparam l;
  std::string text;  // for WM_IME_COMPOSITION: the text its lParam names, read at once
  bool operator==(const Seen&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{0x" << std::hex << s.message << ", 0x" << s.w << ", 0x" << s.l << std::dec << ", \"" << s.text
              << "\"}";
  }
};

constexpr Lparam PREEDIT = GCS_COMPSTR | GCS_CURSORPOS;

class ImeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    register_class({"zuvo.test.ime", [this](Hwnd h, Msg m, Wparam w, Lparam l) -> Lresult {
                      if (m == WM_IME_STARTCOMPOSITION || m == WM_IME_ENDCOMPOSITION || m == WM_CHAR) {
                        seen.push_back({m, w, l, {}});
                      } else if (m == WM_IME_COMPOSITION) {
                        const Himc himc = imm_get_context(h);
                        const std::uint32_t index = (l & GCS_RESULTSTR) ? GCS_RESULTSTR : GCS_COMPSTR;
                        seen.push_back({m, w, l, imm_composition_text(himc, index)});
                        cursor = imm_get_composition_string(himc, GCS_CURSORPOS, nullptr, 0);
                        imm_release_context(h, himc);
                        if (on_composition) on_composition(himc);
                        if (own_composition) return 0;  // takes the text itself
                      }
                      return def_window_proc(h, m, w, l);
                    }});
    window = create_window(0, "zuvo.test.ime", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
    set_focus(window);
    seen.clear();
  }
  void TearDown() override { shutdown(); }

  Hwnd window;
  std::vector<Seen> seen;
  std::intptr_t cursor = -1;
  bool own_composition = false;
  std::function<void(Himc)> on_composition;
};

TEST_F(ImeTest, CommitArrivesAsOneCompositionWhoseTextTheDefaultProcedureTypes) {
  headless::ime_commit(window, "中文a");
  const std::vector<Seen> expected{{WM_IME_STARTCOMPOSITION, 0, 0, {}},
                                   {WM_IME_COMPOSITION, 0x4E2D, GCS_RESULTSTR, "中文a"},
                                   {WM_CHAR, 0x4E2D, 1, {}},
                                   {WM_CHAR, 0x6587, 1, {}},
                                   {WM_CHAR, 'a', 1, {}},
                                   {WM_IME_ENDCOMPOSITION, 0, 0, {}}};
  EXPECT_EQ(seen, expected);

  // A window that takes the finished text itself is not typed to.
  seen.clear();
  own_composition = true;
  headless::ime_commit(window, "歌");
  const std::vector<Seen> taken{{WM_IME_STARTCOMPOSITION, 0, 0, {}},
                                {WM_IME_COMPOSITION, 0x6B4C, GCS_RESULTSTR, "歌"},
                                {WM_IME_ENDCOMPOSITION, 0, 0, {}}};
  EXPECT_EQ(seen, taken);

  // An empty commit is nothing; invalid bytes from the input method arrive repaired.
  seen.clear();
  headless::ime_commit(window, "");
  EXPECT_TRUE(seen.empty());
  headless::ime_commit(window, "x\xFFy");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].text, "x\uFFFDy");
}

// The reads a window makes of a result "中文" (6 bytes) while it handles the message.
TEST_F(ImeTest, ResultStringReadsAreBoundedAndNeverSplitACharacter) {
  struct Case {
    std::intptr_t size;
    std::intptr_t answer;
    std::string copied;
  };
  const Case cases[] = {
      {0, 6, ""},         // the length query copies nothing
      {1, 0, ""},         // too short for one character
      {2, 0, ""},
      {3, 3, "中"},
      {5, 3, "中"},       // never half of 文
      {6, 6, "中文"},
      {64, 6, "中文"},
      {-1, IMM_ERROR_GENERAL, ""},   // an error code taken as a size
      {-6, IMM_ERROR_GENERAL, ""},
  };
  std::vector<std::string> failures;
  on_composition = [&](Himc himc) {
    for (const Case& c : cases) {
      std::string buffer(64, '#');
      const std::intptr_t got = imm_get_composition_string(himc, GCS_RESULTSTR, buffer.data(), c.size);
      const std::string copied = buffer.substr(0, buffer.find('#'));
      if (got != c.answer || copied != c.copied)
        failures.push_back("size " + std::to_string(c.size) + ": answered " + std::to_string(got) + ", copied \"" +
                           copied + "\"");
    }
    EXPECT_EQ(imm_get_composition_string(himc, GCS_RESULTSTR, nullptr, 6), IMM_ERROR_GENERAL);
    EXPECT_EQ(imm_get_composition_string(himc, 0x1234, nullptr, 0), IMM_ERROR_GENERAL);
    EXPECT_EQ(imm_get_composition_string(Himc{}, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
  };
  headless::ime_commit(window, "中文");
  EXPECT_EQ(seen.size(), 5u);  // start, composition, the two characters typed, end
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

TEST_F(ImeTest, PreeditOpensOneCompositionThatACommitOrACancelCloses) {
  headless::ime_preedit(window, "zhong", 5);
  EXPECT_EQ(cursor, 5);
  headless::ime_preedit(window, "zhong wen", 3);
  EXPECT_EQ(cursor, 3);
  headless::ime_commit(window, "中文");
  const std::vector<Seen> committed{{WM_IME_STARTCOMPOSITION, 0, 0, {}},
                                    {WM_IME_COMPOSITION, 'z', PREEDIT, "zhong"},
                                    {WM_IME_COMPOSITION, 'z', PREEDIT, "zhong wen"},
                                    {WM_IME_COMPOSITION, 0x4E2D, GCS_RESULTSTR, "中文"},
                                    {WM_CHAR, 0x4E2D, 1, {}},
                                    {WM_CHAR, 0x6587, 1, {}},
                                    {WM_IME_ENDCOMPOSITION, 0, 0, {}}};
  EXPECT_EQ(seen, committed);
  // After the result the pre-edit is empty.
  EXPECT_EQ(imm_composition_text(imm_get_context(window), GCS_COMPSTR), "");

  // A cursor beyond the pre-edit stays at its end; an empty pre-edit cancels.
  seen.clear();
  headless::ime_preedit(window, "ge", 99);
  EXPECT_EQ(cursor, 2);
  headless::ime_preedit(window, "", 0);
  headless::ime_preedit(window, "", 0);  // no composition open: nothing
  const std::vector<Seen> cancelled{{WM_IME_STARTCOMPOSITION, 0, 0, {}},
                                    {WM_IME_COMPOSITION, 'g', PREEDIT, "ge"},
                                    {WM_IME_COMPOSITION, 0, PREEDIT, ""},
                                    {WM_IME_ENDCOMPOSITION, 0, 0, {}}};
  EXPECT_EQ(seen, cancelled);
}

// Reports queued together before the window hears of them each hand it their own text.
TEST_F(ImeTest, CommitsQueuedTogetherKeepTheirOwnTexts) {
  own_composition = true;
  input::ime_commit(window, "一");
  input::ime_commit(window, "二");
  pump_messages();
  std::vector<std::string> results;
  for (const Seen& s : seen)
    if (s.message == WM_IME_COMPOSITION) results.push_back(s.text);
  EXPECT_EQ(results, (std::vector<std::string>{"一", "二"}));
}

TEST_F(ImeTest, AWindowWithoutAnAssociatedContextGetsNoComposition) {
  const Himc own = imm_get_context(window);
  ASSERT_TRUE(own);
  EXPECT_EQ(imm_get_context(window), own);  // the same one each time

  EXPECT_EQ(imm_associate_context(window, {}), own);
  EXPECT_FALSE(imm_get_context(window));
  EXPECT_FALSE(headless::backend().ime_enabled.at(window));
  headless::ime_preedit(window, "ni", 2);
  headless::ime_commit(window, "你");
  EXPECT_TRUE(seen.empty());

  EXPECT_FALSE(imm_associate_context(window, own));  // answers the none it replaced
  EXPECT_EQ(imm_get_context(window), own);
  EXPECT_TRUE(headless::backend().ime_enabled.at(window));
  headless::ime_commit(window, "你");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].text, "你");
}

TEST_F(ImeTest, TurningTheContextOffDropsTheCompositionInProgress) {
  const Himc own = imm_get_context(window);
  headless::ime_preedit(window, "ni", 2);
  imm_associate_context(window, {});
  imm_associate_context(window, own);
  EXPECT_EQ(imm_composition_text(own, GCS_COMPSTR), "");
  // The next pre-edit opens a new composition.
  seen.clear();
  headless::ime_preedit(window, "hao", 3);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().message, WM_IME_STARTCOMPOSITION);
}

TEST_F(ImeTest, ContextOfAGoneWindowNamesNothing) {
  const Himc own = imm_get_context(window);
  headless::ime_commit(window, "中");
  destroy_window(window);
  EXPECT_EQ(imm_get_composition_string(own, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
  EXPECT_EQ(imm_composition_text(own, GCS_RESULTSTR), "");
  EXPECT_FALSE(imm_get_context(window));
  EXPECT_FALSE(imm_associate_context(window, own));
  headless::ime_commit(window, "中");  // nothing to deliver to
}

TEST_F(ImeTest, CaretPlacesTheInputMethodsCandidates) {
  EXPECT_FALSE(set_caret_pos(5, 5));  // no caret yet
  ASSERT_TRUE(create_caret(window, 1, 17));
  EXPECT_EQ(get_caret_window(), window);
  ASSERT_TRUE(set_caret_pos(40, 12));
  EXPECT_EQ(get_caret_pos(), (Point{40, 12}));
  EXPECT_EQ(headless::backend().ime_carets.at(window), (gdi::Rect{40, 12, 41, 29}));

  // A new caret replaces the old one, wherever it was.
  const Hwnd other = create_window(0, "zuvo.test.ime", "", WS_POPUP, 300, 10, 100, 100);
  ASSERT_TRUE(create_caret(other, 2, 10));
  EXPECT_EQ(get_caret_pos(), (Point{0, 0}));
  set_caret_pos(3, 4);
  EXPECT_EQ(headless::backend().ime_carets.at(other), (gdi::Rect{3, 4, 5, 14}));
  EXPECT_EQ(headless::backend().ime_carets.at(window), (gdi::Rect{40, 12, 41, 29}));

  // The caret goes with its window, or when destroyed.
  destroy_window(other);
  EXPECT_FALSE(get_caret_window());
  EXPECT_FALSE(set_caret_pos(1, 1));
  EXPECT_FALSE(create_caret(other, 1, 1));
  ASSERT_TRUE(create_caret(window, 1, 17));
  EXPECT_TRUE(destroy_caret());
  EXPECT_FALSE(destroy_caret());
  EXPECT_EQ(get_caret_pos(), (Point{0, 0}));
}

}  // namespace
}  // namespace win
