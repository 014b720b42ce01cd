// What several wrapper tests need: a graphics to hand to the operations that take one.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <gtest/gtest.h>

#include <memory>

namespace zuvo_test {

// A graphics on a small bitmap, wrapped as the operations take it.
inline gdiplus::GdiplusObject<gdip::Graphics> small_graphics() {
  std::unique_ptr<gdip::Bitmap> bitmap;
  EXPECT_EQ(gdip::create_bitmap_from_scan0(8, 8, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap), gdip::Status::Ok);
  std::unique_ptr<gdip::Graphics> g;
  EXPECT_EQ(gdip::get_image_graphics_context(*bitmap, g), gdip::Status::Ok);
  gdiplus::GdiplusObject<gdip::Graphics> out;
  out.set_native_handle(std::move(g));
  return out;
}

}  // namespace zuvo_test
