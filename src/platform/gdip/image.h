// Images and bitmaps: premultiplied ARGB32 cairo image surfaces.
//
// Every image keeps its pixels premultiplied; the functions below take and return
// straight (not premultiplied) ARGB values. Formats without alpha store opaque pixels.
//
// An image has one or more frames along one frame dimension: the pages of a picture
// (every image made here, and the sizes of an icon), or the time steps of an animation
// (a GIF's frames). One frame is active at a time; surface(), width() and height() are
// those of the active frame. Images also carry property items (a GIF's frame delays).
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gdip {

// Pixel formats decoders report besides those bitmaps can be made in (types.h). Images
// in them still hold ARGB32 pixels; a palette entry's alpha is kept as the pixel's alpha.
constexpr int PIXEL_FORMAT_1BPP_INDEXED = 0x30101;
constexpr int PIXEL_FORMAT_4BPP_INDEXED = 0x30402;
constexpr int PIXEL_FORMAT_8BPP_INDEXED = 0x30803;
constexpr int PIXEL_FORMAT_16BPP_RGB555 = 0x21005;

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  bool operator==(const Guid&) const = default;
};

// {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}: the frames of an animation.
inline constexpr Guid FRAME_DIMENSION_TIME{0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
// {7462DC86-6180-4C7E-8E3F-EE7333A7A483}: pages; also the sizes of an icon.
inline constexpr Guid FRAME_DIMENSION_PAGE{0x7462DC86, 0x6180, 0x4C7E, {0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83}};
// {84236F7B-3BD3-428F-8DAB-4EA1439CA315}: resolutions (no image made here uses it).
inline constexpr Guid FRAME_DIMENSION_RESOLUTION{0x84236F7B, 0x3BD3, 0x428F, {0x8D, 0xAB, 0x4E, 0xA1, 0x43, 0x9C, 0xA3, 0x15}};

// Property tags and value types.
constexpr std::uint32_t PROPERTY_TAG_FRAME_DELAY = 0x5100;  // Long per frame, 1/100 s
constexpr std::uint32_t PROPERTY_TAG_LOOP_COUNT = 0x5101;   // Short, 0 = forever
constexpr std::uint16_t PROPERTY_TAG_TYPE_BYTE = 1;
constexpr std::uint16_t PROPERTY_TAG_TYPE_ASCII = 2;
constexpr std::uint16_t PROPERTY_TAG_TYPE_SHORT = 3;
constexpr std::uint16_t PROPERTY_TAG_TYPE_LONG = 4;
constexpr std::uint16_t PROPERTY_TAG_TYPE_RATIONAL = 5;
constexpr std::uint16_t PROPERTY_TAG_TYPE_UNDEFINED = 7;
constexpr std::uint16_t PROPERTY_TAG_TYPE_SLONG = 9;
constexpr std::uint16_t PROPERTY_TAG_TYPE_SRATIONAL = 10;

// A property item: its value bytes as stored (numbers little-endian); the item's
// length is value.size().
struct PropertyItem {
  std::uint32_t id = 0;
  std::uint16_t type = 0;
  std::vector<std::uint8_t> value;
  bool operator==(const PropertyItem&) const = default;
};

// {B96B3CAA-0728-11D3-9D7B-0000F81EF32E}: the raw format of an image made in memory.
inline constexpr Guid IMAGE_FORMAT_MEMORY_BMP{0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The resolution images have unless told otherwise, dots per inch.
constexpr float DEFAULT_RESOLUTION = 96.0f;

constexpr std::uint32_t PALETTE_FLAGS_HAS_ALPHA = 0x1;
constexpr std::uint32_t PALETTE_FLAGS_GRAY_SCALE = 0x2;
constexpr std::uint32_t PALETTE_FLAGS_HALFTONE = 0x4;
// A palette has at most this many entries.
constexpr std::size_t MAX_PALETTE_ENTRIES = 256;

// A colour palette, kept with an image. Pixels are stored as ARGB32 whatever the
// format, so the palette is carried along and reported; it does not recolour pixels.
struct ColorPalette {
  std::uint32_t flags = 0;
  std::vector<Argb> entries;
  bool operator==(const ColorPalette&) const = default;
};

class Bitmap;

// What every image offers. Held by std::unique_ptr; not copyable (clone_image copies).
class Image {
 public:
  virtual ~Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // The ARGB32 image surface holding the active frame's pixels, for the rest of the
  // platform layer. Code writing to its data directly calls cairo_surface_mark_dirty
  // afterwards.
  cairo_surface_t* surface() const { return frames_[active_].get(); }
  int width() const { return cairo_image_surface_get_width(surface()); }
  int height() const { return cairo_image_surface_get_height(surface()); }
  int pixel_format() const { return pixel_format_; }

  const Guid& frame_dimension() const { return dimension_; }
  std::size_t frame_count() const { return frames_.size(); }
  std::size_t active_frame() const { return active_; }
  // The surface of frame index (< frame_count()).
  cairo_surface_t* frame_surface(std::size_t index) const { return frames_.at(index).get(); }
  // Makes frame index the active one; false (nothing changed) when there is no such frame.
  bool select_frame(std::size_t index);

  const std::vector<PropertyItem>& property_items() const { return properties_; }
  // The item with this id, or null.
  const PropertyItem* property_item(std::uint32_t id) const;
  // Adds the item, replacing one with the same id.
  void set_property_item(PropertyItem item);
  // False when there was no item with this id.
  bool remove_property_item(std::uint32_t id);

  // Replaces the pixels of frame index (< frame_count()) by surface, a valid ARGB32 image
  // surface owned from now on; its size may differ from the frame's.
  void set_frame_surface(std::size_t index, SurfacePtr surface) { frames_.at(index) = std::move(surface); }

  // The file format the image was decoded from, IMAGE_FORMAT_MEMORY_BMP for an image
  // made in memory.
  const Guid& raw_format() const { return raw_format_; }
  void set_raw_format(const Guid& format) { raw_format_ = format; }

  // Dots per inch; DEFAULT_RESOLUTION unless set.
  float horizontal_resolution() const { return dpi_x_; }
  float vertical_resolution() const { return dpi_y_; }
  void set_resolution(float x, float y) {
    dpi_x_ = x;
    dpi_y_ = y;
  }

  const ColorPalette& palette() const { return palette_; }
  void set_palette(ColorPalette palette) { palette_ = std::move(palette); }

  // A deep copy of the same kind of image: every frame, the active frame, the properties,
  // the raw format, the resolution and the palette.
  virtual std::unique_ptr<Image> clone() const = 0;

 protected:
  // surface: a valid ARGB32 image surface, owned from now on; one page.
  Image(SurfacePtr surface, int pixel_format);
  // frames: valid ARGB32 image surfaces, at least one (std::invalid_argument otherwise),
  // along dimension; the first is active.
  Image(std::vector<SurfacePtr> frames, const Guid& dimension, int pixel_format);

 private:
  friend Status bitmap_convert_format(Bitmap& bitmap, int pixel_format);

  std::vector<SurfacePtr> frames_;
  std::size_t active_ = 0;
  Guid dimension_ = FRAME_DIMENSION_PAGE;
  int pixel_format_;
  std::vector<PropertyItem> properties_;
  Guid raw_format_ = IMAGE_FORMAT_MEMORY_BMP;
  float dpi_x_ = DEFAULT_RESOLUTION;
  float dpi_y_ = DEFAULT_RESOLUTION;
  ColorPalette palette_;
};

class Bitmap : public Image {
 public:
  Bitmap(SurfacePtr surface, int pixel_format) : Image(std::move(surface), pixel_format) {}
  Bitmap(std::vector<SurfacePtr> frames, const Guid& dimension, int pixel_format)
      : Image(std::move(frames), dimension, pixel_format) {}
  std::unique_ptr<Image> clone() const override;

  // Pixels lent out by bitmap_lock_bits (bitmap_bits.h) until bitmap_unlock_bits: the
  // area of the active frame, the lock's flags and format, and where the pixels are (the
  // caller's memory, or buffer).
  struct LockedBits {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned flags = 0;
    int pixel_format = 0;
    int stride = 0;
    std::uint8_t* scan0 = nullptr;
    std::vector<std::uint8_t> buffer;
  };
  // Set while the bitmap's bits are locked.
  std::optional<LockedBits>& locked_bits() { return locked_; }

 private:
  std::optional<LockedBits> locked_;
};

// True for the pixel formats bitmaps can be made in.
bool is_supported_pixel_format(int pixel_format);

// Formats whose pixels may be transparent: those with alpha, and indexed ones, whose
// palette entries carry alpha.
constexpr bool has_alpha(int pixel_format) {
  constexpr int INDEXED = 0x10000, ALPHA = 0x40000, PREMULTIPLIED_ALPHA = 0x80000;
  return (pixel_format & (INDEXED | ALPHA | PREMULTIPLIED_ALPHA)) != 0;
}

// The bytes one pixel of a supported format takes in caller-facing rows.
constexpr int bytes_per_pixel(int pixel_format) { return pixel_format == PIXEL_FORMAT_24BPP_RGB ? 3 : 4; }

// A bitmap of width x height. scan0 null: transparent black (opaque black for formats
// without alpha). Otherwise rows of stride bytes (negative: upwards) in pixel_format
// are copied; ARGB input is straight, PARGB input premultiplied.
Status create_bitmap_from_scan0(int width, int height, int stride, int pixel_format,
                                const std::uint8_t* scan0, std::unique_ptr<Bitmap>& out);

Status get_image_width(const Image& image, int& width);
Status get_image_height(const Image& image, int& height);
Status get_image_pixel_format(const Image& image, int& pixel_format);

Status clone_image(const Image& image, std::unique_ptr<Image>& out);

// Converts every frame of the bitmap to pixel_format, one a bitmap can be made in.
// Converting to a format without alpha makes the pixels opaque with their colours;
// converting to one with alpha keeps the pixels as they are.
Status bitmap_convert_format(Bitmap& bitmap, int pixel_format);

// A new bitmap holding a copy of an area of src converted to pixel_format. The area
// must lie inside src. The float form rounds x, y, width and height each to the
// nearest whole number (halves up) and takes that integer area.
Status clone_bitmap_area(float x, float y, float width, float height, int pixel_format,
                         const Bitmap& src, std::unique_ptr<Bitmap>& out);
Status clone_bitmap_area_i(int x, int y, int width, int height, int pixel_format,
                           const Bitmap& src, std::unique_ptr<Bitmap>& out);

Status bitmap_get_pixel(const Bitmap& bitmap, int x, int y, Argb& colour);
Status bitmap_set_pixel(Bitmap& bitmap, int x, int y, Argb colour);

// Frames. Every image has exactly one frame dimension.
Status image_get_frame_dimensions_count(const Image& image, unsigned& count);
Status image_get_frame_dimensions_list(const Image& image, std::vector<Guid>& dimension_ids);
// InvalidParameter (count 0) for a dimension the image does not have.
Status image_get_frame_count(const Image& image, const Guid& dimension_id, unsigned& count);
// InvalidParameter for a dimension the image does not have or an index past its frames.
Status image_select_active_frame(Image& image, const Guid& dimension_id, unsigned index);

// Property items. PropertyNotFound for an id the image does not carry.
Status get_property_count(const Image& image, unsigned& count);
Status get_property_id_list(const Image& image, std::vector<std::uint32_t>& ids);
// The item's value length in bytes.
Status get_property_item_size(const Image& image, std::uint32_t id, unsigned& size);
Status get_property_item(const Image& image, std::uint32_t id, PropertyItem& item);
Status set_property_item(Image& image, const PropertyItem& item);
Status remove_property_item(Image& image, std::uint32_t id);

// A 32-bit GDI bitmap holding a copy of the active frame (alpha kept), for callers that
// build icons from pictures; null when it cannot be made.
std::shared_ptr<gdi::Bitmap> image_to_gdi_bitmap(const Image& image);

}  // namespace gdip
