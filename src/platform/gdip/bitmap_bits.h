// Direct access to a bitmap's pixels (locking bits), and bitmaps made from or turned
// into the other kinds of picture: a graphics' size, GDI bitmaps and icons.
//
// Device-independent bitmaps in memory (BITMAPINFO and bits) and resources have no
// counterpart here: those functions return NotImplemented.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/graphics.h"
#include "platform/gdip/image.h"
#include "platform/gdip/rect.h"
#include "platform/gdip/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gdip {

constexpr unsigned IMAGE_LOCK_MODE_READ = 0x1;
constexpr unsigned IMAGE_LOCK_MODE_WRITE = 0x2;
constexpr unsigned IMAGE_LOCK_MODE_USER_INPUT_BUF = 0x4;

// Where locked pixels are: width x height pixels of pixel_format in rows stride bytes
// apart (negative: upwards), the first row at scan0. 32-bit formats hold each pixel as
// the bytes B, G, R, A (ARGB: straight, PARGB: premultiplied; RGB: A is 0xFF), 24-bit
// RGB as B, G, R.
struct BitmapData {
  int width = 0;
  int height = 0;
  int stride = 0;
  int pixel_format = 0;
  std::uint8_t* scan0 = nullptr;
};

// Lends the pixels of the area of the active frame (all of it when area is null) in
// pixel_format, one a bitmap can be made in. With IMAGE_LOCK_MODE_READ the pixels are
// copied in; with IMAGE_LOCK_MODE_WRITE bitmap_unlock_bits copies them back. With
// IMAGE_LOCK_MODE_USER_INPUT_BUF the caller's memory given by data.scan0 and data.stride
// (at least the width's bytes either way) holds them, else the bitmap's own buffer until
// the unlock. InvalidParameter for an area not inside the frame, flags without read or
// write or with unknown bits, another format, or a missing user buffer; WrongState when
// the bits are locked already.
Status bitmap_lock_bits(Bitmap& bitmap, const Rect* area, unsigned flags, int pixel_format, BitmapData& data);
// Ends the lock, copying written pixels back. WrongState when the bits are not locked;
// InvalidParameter (the lock ends, nothing copied) when data is not the lock's or the
// locked area no longer lies inside the active frame.
Status bitmap_unlock_bits(Bitmap& bitmap, const BitmapData& data);

// A new transparent 32bppPARGB bitmap of width x height for drawing like graphics.
Status create_bitmap_from_graphics(int width, int height, const Graphics& graphics, std::unique_ptr<Bitmap>& out);

// A 32bppRGB bitmap of a GDI bitmap's colours as stored; its alpha is not used.
Status create_bitmap_from_hbitmap(const gdi::Bitmap& bitmap, std::unique_ptr<Bitmap>& out);
// A GDI bitmap of the active frame drawn over background.
Status create_hbitmap_from_bitmap(const Bitmap& bitmap, Argb background, std::shared_ptr<gdi::Bitmap>& out);
// A 32bppARGB bitmap of an icon's picture, alpha kept.
Status create_bitmap_from_hicon(const gdi::Bitmap& icon, std::unique_ptr<Bitmap>& out);
// An icon's picture (a GDI bitmap) of the active frame, alpha kept.
Status create_hicon_from_bitmap(const Bitmap& bitmap, std::shared_ptr<gdi::Bitmap>& out);

// NotImplemented: no device-independent bitmap records or resources exist here.
Status create_bitmap_from_gdi_dib(const void* bitmap_info, const void* bits, std::unique_ptr<Bitmap>& out);
Status create_bitmap_from_resource(const void* instance, const std::string& name, std::unique_ptr<Bitmap>& out);

}  // namespace gdip
