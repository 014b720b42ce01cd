#include "drawing.h"

#include <cstdio>
#include <fstream>

namespace drawing {

namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(cairo_surface_t* surface) {
  std::vector<std::uint8_t> bytes;
  if (cairo_surface_write_to_png_stream(surface, append_bytes, &bytes) != CAIRO_STATUS_SUCCESS) bytes.clear();
  return bytes;
}

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "draw_resources: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool write_png(const std::filesystem::path& path, cairo_surface_t* surface) {
  const std::vector<std::uint8_t> png = png_bytes(surface);
  return !png.empty() && write_file(path, png);
}

}  // namespace drawing
