#include "gdiplus_wrappers/gdiplus_image.h"

#include "gdiplus_wrappers/global_memory_stream.h"
#include "gdiplus_wrappers/shared_routines.h"

#include <algorithm>
#include <limits>

namespace gdiplus {

namespace {

// The parameters the encoder is given: the first count entries, count cut to the
// entries there are.
gdip::EncoderParameters native_parameters(const EncoderParameterSet& set) {
  gdip::EncoderParameters native;
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(set.count, 0)), set.entries.size());
  for (std::size_t k = 0; k < count; ++k) {
    const EncoderParameterEntry& e = set.entries[k];
    // A negative count asks for more values than any entry holds: the encoder refuses it.
    const auto value_count = e.value_count < 0 ? std::numeric_limits<std::uint32_t>::max()
                                               : static_cast<std::uint32_t>(e.value_count);
    native.parameters.push_back({gdip_text_to_guid(e.guid), value_count, e.value_type, e.values});
  }
  return native;
}

// The encoder's class id for a format text: all zeros when no encoder handles it.
gdip::Guid encoder_for(std::string_view format) { return gdip_find_encoder(gdip_text_to_guid(format)); }

}  // namespace

bool GdiplusImage::clone_image(GdiplusImage& target) const {
  const gdip::Image* image = held();
  if (!image) return false;
  std::unique_ptr<gdip::Image> copy;
  const gdip::Status status = gdip::clone_image(*image, copy);
  target.set_native_handle(std::move(copy));
  return record_status(status);
}

bool GdiplusImage::save_to_file(std::string_view file_name, std::optional<std::string_view> format,
                                const EncoderParameterSet* parameters) const {
  const gdip::Image* image = held();
  if (!image) return false;
  const std::string format_text = format ? std::string(*format) : get_raw_format();
  const gdip::Guid clsid = encoder_for(format_text);
  const gdip::EncoderParameters native = parameters ? native_parameters(*parameters) : gdip::EncoderParameters{};
  return record_status(
      gdip::save_image_to_file(*image, gdip_text_to_utf16(file_name), clsid, parameters ? &native : nullptr));
}

std::vector<std::uint8_t> GdiplusImage::save_to_bytes(std::optional<std::string_view> format,
                                                      const EncoderParameterSet* parameters) const {
  const gdip::Image* image = held();
  if (!image) return {};
  const std::string format_text = format ? std::string(*format) : get_raw_format();
  const gdip::Guid clsid = encoder_for(format_text);
  const gdip::EncoderParameters native = parameters ? native_parameters(*parameters) : gdip::EncoderParameters{};
  // The encoder writes into an empty stream that grows; a failed save leaves it empty.
  GlobalMemoryStream stream;
  stream.create({});
  record_status(gdip::save_image_to_stream(*image, *stream.get_stream(), clsid, parameters ? &native : nullptr));
  return stream.read_all();
}

bool GdiplusImage::save_add(const EncoderParameterSet& parameters) {
  gdip::Image* image = held();
  if (!image) return false;
  return record_status(gdip::save_add(*image, native_parameters(parameters)));
}

bool GdiplusImage::save_add_image(const GdiplusImage& other, const EncoderParameterSet& parameters) {
  gdip::Image* image = held();
  if (!image) return false;
  if (!other.get_native_handle()) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::save_add_image(*image, *other.get_native_handle(), native_parameters(parameters)));
}

bool GdiplusImage::get_encoder_parameter_list(std::string_view format, EncoderParameterSet& parameters) const {
  const gdip::Image* image = held();
  if (!image) return false;
  const gdip::Guid clsid = encoder_for(format);
  unsigned size = 0;
  if (!record_status(gdip::get_encoder_parameter_list_size(*image, clsid, size))) return false;
  gdip::EncoderParameters native;
  if (!record_status(gdip::get_encoder_parameter_list(*image, clsid, native))) return false;
  EncoderParameterSet set;
  set.count = static_cast<int>(native.parameters.size());
  for (const gdip::EncoderParameter& p : native.parameters)
    set.entries.push_back({gdip_guid_to_text(p.guid), static_cast<int>(p.value_count), p.value_type, p.values});
  parameters = std::move(set);
  return true;
}

std::string GdiplusImage::get_raw_format() const {
  gdip::Guid format;
  if (const gdip::Image* image = held()) record_status(gdip::get_image_raw_format(*image, format));
  return gdip_guid_to_text(format);
}

gdip::RectF GdiplusImage::get_bounds(int* unit) const {
  gdip::RectF bounds;
  gdip::Unit bounds_unit = gdip::Unit::World;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_bounds(*image, bounds, bounds_unit))) bounds = {};
  if (image && unit) *unit = static_cast<int>(bounds_unit);
  return bounds;
}

gdip::SizeF GdiplusImage::get_dimension() const {
  gdip::SizeF size;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_dimension(*image, size.width, size.height))) size = {};
  return size;
}

int GdiplusImage::get_type() const {
  gdip::ImageType type = gdip::ImageType::Unknown;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_type(*image, type))) return 0;
  return static_cast<int>(type);
}

int GdiplusImage::get_width() const {
  int width = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_width(*image, width))) return 0;
  return width;
}

int GdiplusImage::get_height() const {
  int height = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_height(*image, height))) return 0;
  return height;
}

float GdiplusImage::get_horizontal_resolution() const {
  float dpi = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_horizontal_resolution(*image, dpi))) return 0;
  return dpi;
}

float GdiplusImage::get_vertical_resolution() const {
  float dpi = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_vertical_resolution(*image, dpi))) return 0;
  return dpi;
}

int GdiplusImage::get_flags() const {
  unsigned flags = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_flags(*image, flags))) return 0;
  return static_cast<int>(flags);
}

int GdiplusImage::get_pixel_format() const {
  int format = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::get_image_pixel_format(*image, format))) return 0;
  return format;
}

bool GdiplusImage::get_thumbnail(int width, int height, GdiplusImage& target) const {
  const gdip::Image* image = held();
  if (!image) return false;
  std::unique_ptr<gdip::Image> thumbnail;
  const gdip::Status status = gdip::get_image_thumbnail(*image, width, height, thumbnail);
  target.set_native_handle(std::move(thumbnail));
  return record_status(status);
}

int GdiplusImage::get_frame_count(std::string_view dimension) const {
  unsigned count = 0;
  const gdip::Image* image = held();
  if (image && !record_status(gdip::image_get_frame_count(*image, gdip_text_to_guid(dimension), count))) return 0;
  return static_cast<int>(count);
}

bool GdiplusImage::get_frame_dimensions_list(std::vector<std::string>& dimensions) const {
  const gdip::Image* image = held();
  if (!image) return false;
  unsigned count = 0;
  if (!record_status(gdip::image_get_frame_dimensions_count(*image, count))) return false;
  std::vector<gdip::Guid> ids;
  const bool ok = record_status(gdip::image_get_frame_dimensions_list(*image, ids));
  dimensions.assign(count, std::string());
  for (std::size_t i = 0; ok && i < ids.size() && i < count; ++i) dimensions[i] = gdip_guid_to_text(ids[i]);
  return ok;
}

bool GdiplusImage::select_active_frame(std::string_view dimension, int index) {
  gdip::Image* image = held();
  if (!image) return false;
  if (index < 0) return record_status(gdip::Status::InvalidParameter);
  return record_status(
      gdip::image_select_active_frame(*image, gdip_text_to_guid(dimension), static_cast<unsigned>(index)));
}

bool GdiplusImage::get_frame_delays(std::vector<int>& delays) const {
  PropertyItemRecord item;
  if (!get_property_item(PROPERTY_TAG_FRAME_DELAY, item)) return false;
  std::vector<int> values(item.value.size() / 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint8_t* v = item.value.data() + 4 * i;
    values[i] = static_cast<int>(std::uint32_t{v[0]} | (std::uint32_t{v[1]} << 8) | (std::uint32_t{v[2]} << 16) |
                                 (std::uint32_t{v[3]} << 24));
  }
  delays = std::move(values);
  return true;
}

bool GdiplusImage::get_property_item(std::uint32_t id, PropertyItemRecord& item) const {
  const gdip::Image* image = held();
  if (!image) return false;
  unsigned size = 0;
  if (!record_status(gdip::get_property_item_size(*image, id, size))) return false;
  gdip::PropertyItem native;
  if (!record_status(gdip::get_property_item(*image, id, native))) return false;
  // The value is the item's own bytes: its length can never exceed them.
  item.id = native.id;
  item.length = static_cast<int>(native.value.size());
  item.type = native.type;
  item.value = std::move(native.value);
  return true;
}

bool GdiplusImage::set_property_item(PropertyItemRecord& item) {
  gdip::Image* image = held();
  if (!image) return false;
  if (item.length < 0 || static_cast<std::size_t>(item.length) > item.value.size() || item.type < 0 ||
      item.type > 0xFFFF)
    return record_status(gdip::Status::InvalidParameter);
  const gdip::PropertyItem native{item.id, static_cast<std::uint16_t>(item.type),
                                  std::vector<std::uint8_t>(item.value.begin(), item.value.begin() + item.length)};
  const bool ok = record_status(gdip::set_property_item(*image, native));
  item.id = native.id;
  item.length = static_cast<int>(native.value.size());
  item.type = native.type;
  return ok;
}

bool GdiplusImage::remove_property_item(std::uint32_t id) {
  gdip::Image* image = held();
  if (!image) return false;
  return record_status(gdip::remove_property_item(*image, id));
}

int GdiplusImage::get_property_id_list(std::vector<std::uint32_t>& ids) const {
  const gdip::Image* image = held();
  if (!image) return 0;
  unsigned count = 0;
  if (!record_status(gdip::get_property_count(*image, count))) return 0;
  std::vector<std::uint32_t> list;
  record_status(gdip::get_property_id_list(*image, list));
  list.resize(count);
  ids = std::move(list);
  return static_cast<int>(count);
}

bool GdiplusImage::rotate_flip(int type) {
  gdip::Image* image = held();
  if (!image) return false;
  return record_status(gdip::image_rotate_flip(*image, static_cast<gdip::RotateFlipType>(type)));
}

bool GdiplusImage::get_palette(PaletteRecord& palette) const {
  const gdip::Image* image = held();
  if (!image) return false;
  int size = 0;
  if (!record_status(gdip::get_image_palette_size(*image, size))) return false;
  gdip::ColorPalette native;
  if (!record_status(gdip::get_image_palette(*image, native))) return false;
  palette.flags = static_cast<int>(native.flags);
  palette.count = static_cast<int>(native.entries.size());
  palette.entries = std::move(native.entries);
  return true;
}

bool GdiplusImage::set_palette(const PaletteRecord& palette) {
  gdip::Image* image = held();
  if (!image) return false;
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(palette.count, 0)), palette.entries.size());
  const gdip::ColorPalette native{static_cast<std::uint32_t>(palette.flags),
                                  std::vector<gdip::Argb>(palette.entries.begin(), palette.entries.begin() + count)};
  return record_status(gdip::set_image_palette(*image, native));
}

}  // namespace gdiplus
