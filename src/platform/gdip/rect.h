// GDI+'s integer rectangle and float size records.
#pragma once

namespace gdip {

// An integer rectangle: its top-left corner and its size.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct SizeF {
  float width = 0;
  float height = 0;
  bool operator==(const SizeF&) const = default;
};

}  // namespace gdip
