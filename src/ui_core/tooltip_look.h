// How the framework's tooltips look: a rounded light panel with a grey outline and the
// text in dark grey, set in g_default_font.
#pragma once

#include "platform/gdip/types.h"
#include "platform/win/tooltip.h"

namespace ui {

constexpr gdip::Argb TOOLTIP_PANEL_COLOUR = 0xFFFAFAFA;
constexpr gdip::Argb TOOLTIP_OUTLINE_COLOUR = 0xFFA0A0A0;
constexpr gdip::Argb TOOLTIP_TEXT_COLOUR = 0xFF303030;

// The painter to install with win::set_tooltip_painter once g_default_font exists.
win::TooltipPainter framework_tooltip_painter();

}  // namespace ui
