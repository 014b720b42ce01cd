// Painting a control from a worker thread draws on the UI thread, as every other
// operation of the controls does: a worker never draws into a bitmap the UI thread
// composes.
#include "support/pictures.h"
#include "ui_controls/button_fixture.h"
#include "ui_controls/picture_box.h"
#include "ui_controls/plain_button.h"
#include "ui_controls/round_picture.h"
#include "ui_controls/text_label.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

namespace ui {
namespace {

// The control, noting the thread each of its paints ends on.
template <class Control>
class PaintThreadProbe : public Control {
 public:
  void after_paint(PaintContext&) override { painted_on = std::this_thread::get_id(); }
  std::thread::id painted_on;
};

template <class Control>
class PaintFromWorkerTest : public zuvo_test::ButtonFixture {};

using PaintedControls = ::testing::Types<TextLabel, PictureBox, RoundPicture, PlainButton>;
TYPED_TEST_SUITE(PaintFromWorkerTest, PaintedControls);

TYPED_TEST(PaintFromWorkerTest, RunsOnTheUiThread) {
  PaintThreadProbe<TypeParam> control;
  if constexpr (std::is_same_v<TypeParam, PictureBox> || std::is_same_v<TypeParam, RoundPicture>)
    ASSERT_TRUE(control.create(this->hwnd, 10, 10, 60, 24, zuvo_test::png_bytes(8, 8, {0xFF2040C0})));
  else
    ASSERT_TRUE(control.create(this->hwnd, 10, 10, 60, 24, "OK"));
  control.painted_on = {};
  ASSERT_TRUE(zuvo_test::run_worker_while_pumping([&] { control.paint(); }));
  EXPECT_EQ(control.painted_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace ui
