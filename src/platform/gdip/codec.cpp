#include "platform/gdip/codec.h"

#include "platform/gdip/image_decode.h"
#include "platform/gdip/pixel.h"

#include <cairo.h>
#include <png.h>
#include <zlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <span>

namespace gdip {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool starts_with(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> prefix) {
  return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

// The raw format of bytes the decoder accepted, told by their signature as it does.
Guid raw_format_of(std::span<const std::uint8_t> b) {
  if (starts_with(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return IMAGE_FORMAT_PNG;
  if (starts_with(b, {0xFF, 0xD8, 0xFF})) return IMAGE_FORMAT_JPEG;
  if (starts_with(b, {'G', 'I', 'F', '8'})) return IMAGE_FORMAT_GIF;
  if (starts_with(b, {'B', 'M'})) return IMAGE_FORMAT_BMP;
  if (starts_with(b, {0, 0, 1, 0})) return IMAGE_FORMAT_ICON;
  return IMAGE_FORMAT_MEMORY_BMP;
}

Status decode(std::span<const std::uint8_t> bytes, std::unique_ptr<Bitmap>& out) {
  std::unique_ptr<Bitmap> bitmap;
  if (Status s = create_bitmap_from_memory(bytes, bitmap); s != Status::Ok) return s;
  bitmap->set_raw_format(raw_format_of(bytes));
  out = std::move(bitmap);
  return Status::Ok;
}

Status decode_stream(MemoryStream& stream, std::unique_ptr<Bitmap>& out) {
  if (Status s = decode(stream.remaining(), out); s != Status::Ok) return s;
  return stream.seek(0, SeekOrigin::End);
}

Status status_of_errno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Status::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return Status::AccessDenied;
    case ENOMEM:
      return Status::OutOfMemory;
    default:
      return Status::Win32Error;
  }
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes the file; false when closing reports an error (a write not completed).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

Status read_file(const std::string& file_name, Bytes& bytes) {
  if (file_name.empty() || file_name.find('\0') != std::string::npos) return Status::InvalidParameter;
  FileDescriptor fd(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return status_of_errno(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return status_of_errno(errno);
  if (!S_ISREG(info.st_mode)) return Status::Win32Error;
  if (static_cast<std::uint64_t>(info.st_size) > MAX_IMAGE_FILE_SIZE) return Status::OutOfMemory;
  try {
    bytes.clear();
    std::uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return status_of_errno(errno);
      if (n == 0) break;
      if (bytes.size() + static_cast<std::size_t>(n) > MAX_IMAGE_FILE_SIZE) return Status::OutOfMemory;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  return Status::Ok;
}

Status write_file(const std::string& file_name, std::span<const std::uint8_t> bytes) {
  if (file_name.empty() || file_name.find('\0') != std::string::npos) return Status::InvalidParameter;
  FileDescriptor fd(::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return status_of_errno(errno);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return status_of_errno(errno);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return fd.close() ? Status::Ok : Status::Win32Error;
}

// Encoders.

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

const std::uint8_t* pixel_row(cairo_surface_t* s, int y) {
  return cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
}

// The PNG writer's state: the bytes written so far, and whether growing them failed.
struct PngSink {
  Bytes* out;
  bool out_of_memory = false;
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
  }
  // libpng leaves by a long jump: not from inside a handler.
  if (sink->out_of_memory) png_error(png, "out of memory");
}

void png_flush(png_structp) {}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void png_ignore_warning(png_structp, png_const_charp) {}

// A PNG file of the active frame: 8-bit RGBA when the format may hold transparent
// pixels, else RGB. The pictures encoded here are drawn ones, mostly flat colour and
// empty space: unfiltered rows at the fastest deflate level pack them about as small as
// adaptive filtering at the default level does, in a quarter of the time.
Status encode_png(const Image& image, Bytes& out) {
  const bool alpha = has_alpha(image.pixel_format());
  const int w = image.width(), h = image.height();
  const std::size_t channels = alpha ? 4 : 3;
  cairo_surface_t* frame = image.surface();
  cairo_surface_flush(frame);

  Bytes bytes;
  std::vector<std::uint8_t> row;
  try {
    bytes.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) / 4 + 1024);
    row.resize(static_cast<std::size_t>(w) * channels);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  PngSink sink{&bytes};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore_warning);
  if (!png) return Status::OutOfMemory;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Status::OutOfMemory;
  }
  // Nothing with a destructor is created between here and the last libpng call: a
  // failure jumps back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return sink.out_of_memory ? Status::OutOfMemory : Status::GenericError;
  }
  png_set_write_fn(png, &sink, png_append, png_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = pixel_row(frame, y);
    std::uint8_t* o = row.data();
    for (int x = 0; x < w; ++x, o += channels) {
      const Argb c = unpremultiply(load_pixel(in + 4 * static_cast<std::size_t>(x)));
      o[0] = static_cast<std::uint8_t>(c >> 16);
      o[1] = static_cast<std::uint8_t>(c >> 8);
      o[2] = static_cast<std::uint8_t>(c);
      if (alpha) o[3] = static_cast<std::uint8_t>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  out = std::move(bytes);
  return Status::Ok;
}

std::uint32_t pixels_per_metre(float dpi) {
  const double v = std::round(static_cast<double>(dpi) / 0.0254);
  return v > 0 && v < 1e9 ? static_cast<std::uint32_t>(v) : 0;
}

// A BMP file of the active frame, rows bottom-up: 32 bits a pixel with an alpha mask
// (a BITMAPV4HEADER with bit fields) when the format may hold transparent pixels, else
// 24 bits.
Status encode_bmp(const Image& image, Bytes& out) {
  const bool alpha = has_alpha(image.pixel_format());
  const int w = image.width(), h = image.height();
  const std::uint64_t row_bytes = alpha ? 4ULL * w : (3ULL * w + 3) / 4 * 4;
  const std::uint32_t header_size = alpha ? 108 : 40;
  const std::uint64_t offset = 14 + header_size;
  const std::uint64_t file_size = offset + row_bytes * static_cast<std::uint64_t>(h);
  if (file_size > 0xFFFFFFFFu) return Status::ValueOverflow;
  try {
    Bytes b;
    b.reserve(file_size);
    b.insert(b.end(), {'B', 'M'});
    put32(b, static_cast<std::uint32_t>(file_size));
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(offset));
    put32(b, header_size);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));  // positive: bottom-up
    put16(b, 1);
    put16(b, alpha ? 32 : 24);
    put32(b, alpha ? 3 : 0);  // BI_BITFIELDS, BI_RGB
    put32(b, static_cast<std::uint32_t>(row_bytes * h));
    put32(b, pixels_per_metre(image.horizontal_resolution()));
    put32(b, pixels_per_metre(image.vertical_resolution()));
    put32(b, 0);
    put32(b, 0);
    if (alpha) {
      for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put32(b, mask);
      put32(b, 0x73524742);  // colour space 'sRGB'
      b.insert(b.end(), 36 + 12, 0);  // end points and gammas, unused for sRGB
    }
    cairo_surface_t* frame = image.surface();
    cairo_surface_flush(frame);
    for (int y = h - 1; y >= 0; --y) {
      const std::uint8_t* in = pixel_row(frame, y);
      const std::size_t start = b.size();
      for (int x = 0; x < w; ++x) {
        const Argb c = unpremultiply(load_pixel(in + 4 * x));
        if (alpha) put32(b, c);
        else b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
      }
      b.resize(start + row_bytes, 0);
    }
    out = std::move(b);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  return Status::Ok;
}

struct Encoder {
  ImageCodecInfo info;
  Status (*encode)(const Image&, Bytes&);
};

ImageCodecInfo codec_info(const Guid& clsid, const Guid& format, const char* name, const char* description,
                          const char* extension, const char* mime, std::initializer_list<std::uint8_t> signature) {
  ImageCodecInfo info;
  info.clsid = clsid;
  info.format_id = format;
  info.codec_name = name;
  info.format_description = description;
  info.filename_extension = extension;
  info.mime_type = mime;
  info.flags = IMAGE_CODEC_FLAGS_ENCODER | IMAGE_CODEC_FLAGS_DECODER | IMAGE_CODEC_FLAGS_SUPPORT_BITMAP |
               IMAGE_CODEC_FLAGS_BUILTIN;
  info.version = 1;
  info.signature_count = 1;
  info.signature_size = static_cast<std::uint32_t>(signature.size());
  info.signature_patterns.assign(signature);
  info.signature_masks.assign(signature.size(), 0xFF);
  return info;
}

const std::vector<Encoder>& encoders() {
  static const std::vector<Encoder> list{
      {codec_info(BMP_ENCODER_CLSID, IMAGE_FORMAT_BMP, "Built-in BMP Codec", "BMP", "*.BMP;*.DIB;*.RLE",
                  "image/bmp", {'B', 'M'}),
       encode_bmp},
      {codec_info(PNG_ENCODER_CLSID, IMAGE_FORMAT_PNG, "Built-in PNG Codec", "PNG", "*.PNG", "image/png",
                  {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}),
       encode_png},
  };
  return list;
}

const Encoder* find_encoder(const Guid& clsid) {
  for (const Encoder& e : encoders())
    if (e.info.clsid == clsid) return &e;
  return nullptr;
}

// A parameter is well formed when its values hold value_count values of a known type.
// The installed encoders take no parameter, so a well-formed one is ignored.
Status check_parameters(const EncoderParameters* params) {
  if (!params) return Status::Ok;
  for (const EncoderParameter& p : params->parameters) {
    const std::size_t size = encoder_parameter_value_size(p.value_type);
    if (size == 0 || p.values.size() / size < p.value_count) return Status::InvalidParameter;
  }
  return Status::Ok;
}

Status encode(const Image& image, const Guid& clsid, const EncoderParameters* params, Bytes& out) {
  const Encoder* encoder = find_encoder(clsid);
  if (!encoder) return Status::UnknownImageFormat;
  if (Status s = check_parameters(params); s != Status::Ok) return s;
  return encoder->encode(image, out);
}

}  // namespace

Status get_image_encoders_size(unsigned& count, unsigned& size) {
  std::size_t bytes = 0;
  for (const Encoder& e : encoders()) {
    const ImageCodecInfo& i = e.info;
    bytes += sizeof(ImageCodecInfo) + i.signature_patterns.size() + i.signature_masks.size();
    for (const std::string* text :
         {&i.codec_name, &i.dll_name, &i.format_description, &i.filename_extension, &i.mime_type})
      bytes += text->size() + 1;
  }
  count = static_cast<unsigned>(encoders().size());
  size = static_cast<unsigned>(bytes);
  return Status::Ok;
}

Status get_image_encoders(std::vector<ImageCodecInfo>& out) {
  try {
    std::vector<ImageCodecInfo> list;
    for (const Encoder& e : encoders()) list.push_back(e.info);
    out = std::move(list);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  return Status::Ok;
}

std::size_t encoder_parameter_value_size(int value_type) {
  switch (value_type) {
    case ENCODER_PARAMETER_VALUE_TYPE_BYTE:
    case ENCODER_PARAMETER_VALUE_TYPE_ASCII:
    case ENCODER_PARAMETER_VALUE_TYPE_UNDEFINED:
      return 1;
    case ENCODER_PARAMETER_VALUE_TYPE_SHORT:
      return 2;
    case ENCODER_PARAMETER_VALUE_TYPE_LONG:
      return 4;
    case ENCODER_PARAMETER_VALUE_TYPE_RATIONAL:
    case ENCODER_PARAMETER_VALUE_TYPE_LONG_RANGE:
      return 8;
    case ENCODER_PARAMETER_VALUE_TYPE_RATIONAL_RANGE:
      return 16;
    default:
      return 0;
  }
}

Status get_encoder_parameter_list_size(const Image&, const Guid& clsid, unsigned& size) {
  if (!find_encoder(clsid)) return Status::UnknownImageFormat;
  size = 4;  // the count, and no parameter
  return Status::Ok;
}

Status get_encoder_parameter_list(const Image&, const Guid& clsid, EncoderParameters& parameters) {
  if (!find_encoder(clsid)) return Status::UnknownImageFormat;
  parameters.parameters.clear();
  return Status::Ok;
}

Status load_image_from_stream(MemoryStream& stream, std::unique_ptr<Image>& out) {
  std::unique_ptr<Bitmap> bitmap;
  if (Status s = decode_stream(stream, bitmap); s != Status::Ok) return s;
  out = std::move(bitmap);
  return Status::Ok;
}

Status load_image_from_stream_icm(MemoryStream& stream, std::unique_ptr<Image>& out) {
  return load_image_from_stream(stream, out);
}

Status create_bitmap_from_stream(MemoryStream& stream, std::unique_ptr<Bitmap>& out) {
  return decode_stream(stream, out);
}

Status create_bitmap_from_stream_icm(MemoryStream& stream, std::unique_ptr<Bitmap>& out) {
  return decode_stream(stream, out);
}

Status load_image_from_file(const std::string& file_name, std::unique_ptr<Image>& out) {
  std::unique_ptr<Bitmap> bitmap;
  if (Status s = create_bitmap_from_file(file_name, bitmap); s != Status::Ok) return s;
  out = std::move(bitmap);
  return Status::Ok;
}

Status load_image_from_file_icm(const std::string& file_name, std::unique_ptr<Image>& out) {
  return load_image_from_file(file_name, out);
}

Status create_bitmap_from_file(const std::string& file_name, std::unique_ptr<Bitmap>& out) {
  Bytes bytes;
  if (Status s = read_file(file_name, bytes); s != Status::Ok) return s;
  return decode(bytes, out);
}

Status create_bitmap_from_file_icm(const std::string& file_name, std::unique_ptr<Bitmap>& out) {
  return create_bitmap_from_file(file_name, out);
}

Status save_image_to_stream(const Image& image, MemoryStream& stream, const Guid& clsid,
                            const EncoderParameters* params) {
  Bytes bytes;
  if (Status s = encode(image, clsid, params, bytes); s != Status::Ok) return s;
  return stream.write(bytes);
}

Status save_image_to_file(const Image& image, const std::string& file_name, const Guid& clsid,
                          const EncoderParameters* params) {
  if (file_name.empty()) return Status::InvalidParameter;
  Bytes bytes;
  if (Status s = encode(image, clsid, params, bytes); s != Status::Ok) return s;
  return write_file(file_name, bytes);
}

Status save_add(Image&, const EncoderParameters&) { return Status::NotImplemented; }

Status save_add_image(Image&, const Image&, const EncoderParameters&) { return Status::NotImplemented; }

}  // namespace gdip
