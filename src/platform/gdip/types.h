// Values shared by the GDI+ stand-in: status codes, pixel formats, modes and records.
// The numeric values are those of GDI+, so code written against its flat API keeps
// its meaning.
#pragma once

#include <cstdint>

namespace gdip {

enum class Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

// 0xAARRGGBB, colour channels not premultiplied by alpha.
using Argb = std::uint32_t;

constexpr int PIXEL_FORMAT_32BPP_ARGB = 0x26200A;
constexpr int PIXEL_FORMAT_32BPP_PARGB = 0xE200B;
constexpr int PIXEL_FORMAT_32BPP_RGB = 0x22009;
constexpr int PIXEL_FORMAT_24BPP_RGB = 0x21808;

enum class SmoothingMode {
  Default = 0,
  HighSpeed = 1,
  HighQuality = 2,
  None = 3,
  AntiAlias = 4,
};

enum class TextRenderingHint {
  SystemDefault = 0,
  SingleBitPerPixelGridFit = 1,
  SingleBitPerPixel = 2,
  AntiAliasGridFit = 3,
  AntiAlias = 4,
  ClearTypeGridFit = 5,
};

enum class InterpolationMode {
  Default = 0,
  LowQuality = 1,
  HighQuality = 2,
  Bilinear = 3,
  Bicubic = 4,
  NearestNeighbor = 5,
  HighQualityBilinear = 6,
  HighQualityBicubic = 7,
};

enum class CompositingMode {
  SourceOver = 0,
  SourceCopy = 1,
};

enum class CombineMode {
  Replace = 0,
  Intersect = 1,
  Union = 2,
  Xor = 3,
  Exclude = 4,
  Complement = 5,
};

enum class Unit {
  World = 0,
  Display = 1,
  Pixel = 2,
  Point = 3,
  Inch = 4,
  Document = 5,
  Millimeter = 6,
};

enum class ColorAdjustType {
  Default = 0,
  Bitmap = 1,
  Brush = 2,
  Pen = 3,
  Text = 4,
};

enum class ColorMatrixFlags {
  Default = 0,
  SkipGrays = 1,  // pixels with equal red, green and blue are left unchanged
  AltGray = 2,    // such pixels use the grey matrix instead
};

enum class BrushType {
  SolidColor = 0,
  HatchFill = 1,
  TextureFill = 2,
  PathGradient = 3,
  LinearGradient = 4,
};

// A 5 x 5 colour matrix applied to row vectors: (r, g, b, a, 1) * m, components 0..1.
struct ColorMatrix {
  float m[5][5];
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool operator==(const RectF&) const = default;
};

}  // namespace gdip
