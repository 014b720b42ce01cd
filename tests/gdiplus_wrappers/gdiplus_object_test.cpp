// The status word every wrapper operation leaves behind.
#include "gdiplus_wrappers/gdiplus_object.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(GdiplusStatus, IsOneWordPerThread) {
  gdiplus::record_status(gdip::Status::InvalidParameter);
  int other = -1;
  std::thread([&] {
    other = gdiplus::g_gdiplus_status;
    gdiplus::record_status(gdip::Status::OutOfMemory);
  }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(gdiplus::g_gdiplus_status, static_cast<int>(gdip::Status::InvalidParameter));
}

}  // namespace
