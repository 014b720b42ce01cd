// The program's text conversions: UTF-8 inside, other encodings at the edges.
#pragma once

#include "platform/text/ascii.h"       // IWYU pragma: export
#include "platform/text/encoding.h"    // IWYU pragma: export
#include "platform/text/simplified.h"  // IWYU pragma: export
#include "platform/text/utf8.h"        // IWYU pragma: export
