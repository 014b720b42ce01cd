// Owning holders for cairo objects: each releases its reference when it goes away.
#pragma once

#include "platform/gdi/gdi.h"

#include <cairo.h>

#include <memory>

namespace gdip {

struct CairoContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoPatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
struct CairoRegionRelease {
  void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};

using SurfacePtr = gdi::SurfacePtr;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextRelease>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using RegionPtr = std::unique_ptr<cairo_region_t, CairoRegionRelease>;

}  // namespace gdip
