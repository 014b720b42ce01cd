// A drawing surface for a per-pixel-alpha layered window: a window-sized 32-bit bitmap
// in a memory DC with a Graphics on it, an outline pen and a fill brush for path text,
// and image attributes for drawing pictures at a constant opacity. The owner clears the
// surface, draws pictures into it and presents it; presenting hands the whole surface
// to the window (update_layered_window), so the window shows exactly its pixels with
// their alpha. Drawing between two presents is not seen until the next present.
//
// Colours are 0x00BBGGRR. Everything runs on the UI thread. Not copyable: the canvas
// owns its surface and gives the window its extended style back when it is released.
#pragma once

#include "gdiplus_wrappers/loaded_image.h"
#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"
#include "platform/win/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace lyrics {

// The ARGB value of a 0x00BBGGRR colour with an alpha (its low eight bits count).
std::uint32_t argb_for_canvas(std::uint32_t colour, int alpha);

class LayeredCanvas {
 public:
  LayeredCanvas() = default;
  ~LayeredCanvas();
  LayeredCanvas(const LayeredCanvas&) = delete;
  LayeredCanvas& operator=(const LayeredCanvas&) = delete;

  // Makes the window layered and builds a width x height surface for it, fully
  // transparent; a second create starts from nothing. With a font name, path text is
  // drawn in that family, outlined in outline_colour and filled with fill_colour at the
  // alpha. high_quality samples scaled pictures bicubically. Without a window or with a
  // size below 1 the canvas stays without a surface (drawing and presenting do nothing).
  void create(win::Hwnd window, int width, int height, std::string_view font_name, std::uint32_t fill_colour,
              std::uint32_t outline_colour, int alpha, bool high_quality = false);
  // Gives the window the extended style it had before create and drops the surface.
  void release();

  // The all-zero rectangle (the default) makes the whole surface fully transparent;
  // another rectangle {left, top, right, bottom} only its pixels.
  void clear(const gdi::Rect& rect = {});
  // The whole picture scaled into the rectangle.
  bool draw_image(const gdiplus::LoadedImage& image, float x, float y, float width, float height);
  // The source rectangle of the picture, in pixels, into the destination rectangle;
  // with an alpha (clamped to 0..1) at that constant opacity, without one opaque.
  bool draw_image_alpha(const gdiplus::LoadedImage& image, float dst_x, float dst_y, float dst_width,
                        float dst_height, float src_x, float src_y, float src_width, float src_height,
                        std::optional<float> alpha = {});
  // The text (UTF-8) as a bold path of the canvas's font family with its layout origin
  // at (x, y), em size in pixels: outlined, then filled. False without a font family.
  bool draw_text_path(std::string_view text, float x, float y, int size);

  // The memory DC holding the surface, for drawing into it with GDI; null before create.
  gdi::Dc* memory_dc() const { return memory_dc_.get(); }
  // Copies the surface from its top-left corner into dc at (x, y).
  bool blit_to(gdi::Dc& dc, int x, int y, int width, int height);
  // Shows the surface in the window.
  bool present();

  win::Hwnd window() const { return window_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The surface itself (premultiplied ARGB), null before create.
  const gdi::BitmapPtr& surface() const { return dib_; }

 private:
  win::Hwnd window_;
  int width_ = 0;
  int height_ = 0;
  std::optional<std::intptr_t> saved_ex_style_;  // what release gives back, once
  gdi::DcPtr memory_dc_;
  gdi::BitmapPtr dib_;
  std::unique_ptr<gdip::Graphics> graphics_;
  std::unique_ptr<gdip::FontFamily> font_family_;
  std::unique_ptr<gdip::Pen> pen_;
  std::unique_ptr<gdip::SolidBrush> brush_;
  std::unique_ptr<gdip::ImageAttributes> image_attributes_;
};

}  // namespace lyrics
