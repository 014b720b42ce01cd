// Composition of a framework window: the back buffer holds the whole client area,
// the background cache the window without controls. A changed area is recomposed by
// copying the background into the back buffer and drawing, in tree order, every
// visible control that intersects it (children clipped to their parent); the area is
// then presented. Everything here runs on the UI thread.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <memory>

namespace ui {

// A 32-bit DIB section of width x height selected into a new memory DC. False (and
// both left empty) when the size cannot be made.
bool create_dib_section(int width, int height, gdi::DcPtr& dc, gdi::BitmapPtr& bitmap);
// A graphics on a DC set up as the framework draws: anti-aliased shapes, grid-fitted text.
std::unique_ptr<gdip::Graphics> create_buffer_graphics(gdi::Dc& dc);

// Draws the controls of a sibling list, and their descendants, that intersect the area,
// with transitions, into the graphics (the host's back buffer). The composed control's
// own picture is already there: only its descendants are drawn.
void draw_control_tree(HostWindow& host, ControlBase* first, const RectF& area, gdip::Graphics& graphics,
                       const ControlBase* composed = nullptr);
// Draws every visible control of a sibling list and its descendants, without
// transitions or intersection tests (the full render). With notify each control is
// first told that the background changed.
void paint_control_tree(ControlBase* first, gdip::Graphics& graphics, bool notify);
// Tells every visible control of the list and its descendants that the background
// changed (UIM_BACKGROUND_CHANGED), without drawing.
void notify_background_changed(ControlBase* first);

// Composes one area of the host's back buffer and presents it when asked.
void render_host_rect(HostWindow& host, const RectF& area, bool present);
// Puts an area of the back buffer on screen (a layered window: the whole buffer).
void present_host_rect(HostWindow& host, const RectF& area);

gdi::Dc* host_window_dc(const HostWindow& host);
gdi::Dc* host_memory_dc(const HostWindow& host);
int control_alpha(ControlBase& control);

}  // namespace ui
