// The GDI+ stand-in: the flat API's functions by name (GdipCreateSolidFill is
// gdip::create_solid_fill) over RAII objects drawn with cairo.
#pragma once

#include "platform/gdip/bitmap_bits.h"
#include "platform/gdip/brush.h"
#include "platform/gdip/codec.h"
#include "platform/gdip/draw_image.h"
#include "platform/gdip/effect.h"
#include "platform/gdip/font.h"
#include "platform/gdip/graphics.h"
#include "platform/gdip/image.h"
#include "platform/gdip/image_attributes.h"
#include "platform/gdip/image_decode.h"
#include "platform/gdip/image_info.h"
#include "platform/gdip/matrix.h"
#include "platform/gdip/path.h"
#include "platform/gdip/pen.h"
#include "platform/gdip/rect.h"
#include "platform/gdip/region.h"
#include "platform/gdip/stream.h"
#include "platform/gdip/string_format.h"
#include "platform/gdip/text.h"
#include "platform/gdip/types.h"
