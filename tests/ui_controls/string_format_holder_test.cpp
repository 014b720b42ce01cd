// The string format holder: owning and non-owning creation, handing the format over,
// and the property operations on a held and on an empty holder.
#include "ui_controls/string_format_holder.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using gdip::HotkeyPrefix;
using gdip::StringAlignment;
using gdip::StringFormatFlags;
using gdip::StringTrimming;

TEST(StringFormatHolderTest, OwningCreateReplacesAndDeleteEmpties) {
  StringFormatHolder holder;
  ASSERT_TRUE(holder.create());  // owns when not told otherwise
  EXPECT_TRUE(holder.owns());
  ASSERT_NE(holder.handle(), nullptr);
  EXPECT_EQ(holder.flags(), StringFormatFlags::None);
  EXPECT_EQ(holder.alignment(), StringAlignment::Near);

  ASSERT_TRUE(holder.create(StringFormatFlags::NoWrap));
  EXPECT_EQ(holder.flags(), StringFormatFlags::NoWrap);

  holder.delete_format();
  EXPECT_EQ(holder.handle(), nullptr);
  holder.delete_format();  // a second delete (the member's destruction after WM_DESTROY) is harmless
}

TEST(StringFormatHolderTest, NonOwningFormatIsTakenByTheControl) {
  std::unique_ptr<gdip::StringFormat> first;
  std::unique_ptr<gdip::StringFormat> second;
  {
    StringFormatHolder holder;
    ASSERT_TRUE(holder.create(StringFormatFlags::NoWrap, {}, false));
    EXPECT_FALSE(holder.owns());
    holder.alignment(StringAlignment::Center);
    holder.trimming(StringTrimming::EllipsisCharacter);
    holder.hotkey_prefix(HotkeyPrefix::Show);
    gdip::StringFormat* raw = holder.handle();
    first = holder.take();
    EXPECT_EQ(first.get(), raw);
    EXPECT_EQ(holder.handle(), nullptr);

    // A second non-owning create leaves the first format alone.
    ASSERT_TRUE(holder.create(StringFormatFlags::None, {}, false));
    second = holder.take();
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->flags, StringFormatFlags::NoWrap);
  EXPECT_EQ(first->alignment, StringAlignment::Center);
  EXPECT_EQ(first->trimming, StringTrimming::EllipsisCharacter);
  EXPECT_EQ(first->hotkey_prefix, HotkeyPrefix::Show);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second.get(), first.get());
}

TEST(StringFormatHolderTest, UntakenNonOwningFormatOutlivesALaterCreate) {
  StringFormatHolder holder;
  ASSERT_TRUE(holder.create(StringFormatFlags::NoWrap, {}, false));
  const gdip::StringFormat* first = holder.handle();  // a caller still drawing with it
  ASSERT_TRUE(holder.create(StringFormatFlags::None, {}, false));
  EXPECT_NE(holder.handle(), first);
  EXPECT_EQ(first->flags, StringFormatFlags::NoWrap);  // still alive (ASan would object)
}

TEST(StringFormatHolderTest, EmptyHolderAnswersZeroAndSettersEchoTheirValue) {
  StringFormatHolder holder;
  EXPECT_EQ(holder.handle(), nullptr);
  EXPECT_EQ(holder.alignment(), StringAlignment::Near);
  EXPECT_EQ(holder.trimming(), StringTrimming::None);
  EXPECT_EQ(holder.hotkey_prefix(), HotkeyPrefix::None);
  EXPECT_EQ(holder.flags(), StringFormatFlags::None);
  EXPECT_EQ(holder.alignment(StringAlignment::Far), StringAlignment::Far);
  EXPECT_EQ(holder.alignment(), StringAlignment::Near);
}

TEST(StringFormatHolderTest, RefusedCreateLeavesNoFormat) {
  StringFormatHolder holder;
  ASSERT_TRUE(holder.create());
  EXPECT_FALSE(holder.create(static_cast<StringFormatFlags>(0x40000000)));  // unknown flag bits
  EXPECT_EQ(holder.handle(), nullptr);
}

TEST(StringFormatHolderTest, InvalidSetterValueIsEchoedButNotStored) {
  StringFormatHolder holder;
  ASSERT_TRUE(holder.create());
  EXPECT_EQ(holder.alignment(static_cast<StringAlignment>(7)), static_cast<StringAlignment>(7));
  EXPECT_EQ(holder.alignment(), StringAlignment::Near);
}

}  // namespace
}  // namespace ui
