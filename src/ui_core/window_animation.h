// How framework windows appear and disappear: show and close animations.
//
// For the length of an animation the window is layered and shows a buffer of its own,
// into which each frame draws the host's back buffer at a growing or shrinking opacity,
// size or visible part. The frames run on a window timer: play_show_animation and
// play_close_animation draw the first frame and return; each later frame comes when the
// pause after the one before has passed. The host is busy for the whole animation, so
// no composition draws over it; areas asked for meanwhile are composed afterwards.
#pragma once

#include "platform/gdi/gdi.h"
#include "ui_core/framework.h"

namespace ui {

// Animation types, one numbering for showing and closing. Any other non-zero value
// plays as WINDOW_ANIM_FROM_BOTTOM.
constexpr int WINDOW_ANIM_NONE = 0;
constexpr int WINDOW_ANIM_FADE = 1;
constexpr int WINDOW_ANIM_PULSE = 2;        // shows as FROM_BOTTOM; closes swelling, then shrinking
constexpr int WINDOW_ANIM_FROM_LEFT = 3;
constexpr int WINDOW_ANIM_FROM_RIGHT = 4;
constexpr int WINDOW_ANIM_FROM_TOP = 5;
constexpr int WINDOW_ANIM_FROM_BOTTOM = 6;
constexpr int WINDOW_ANIM_ZOOM = 7;

constexpr int DEFAULT_SHOW_DURATION_MS = 200;

// Draws one revealing frame into destination (size w x h), copied from the same places
// of source: the part already revealed at alpha, starting at the edge the type names
// and offset pixels deep, then a soft edge of 100 one-pixel strips ahead of it whose
// alpha falls from alpha to alpha / 100.
void show_animation_frame(gdi::Dc& source, gdi::Dc& destination, win::Size size, int alpha, int offset, int type);

// Draws one removing frame into destination (size w x h) and puts it on the window:
// the part offset pixels deep from the edge the type names is gone, the rest drawn at
// alpha, its 100 strips nearest the vanishing edge fading to 0 there.
void close_animation_frame(Hwnd window, gdi::Dc& source, gdi::Dc& destination, win::Size size, int alpha, int offset,
                           int type, int blur, int frame_option);

// Starts the show animation of a framework window (its host found by its property):
// the window is shown fully transparent and revealed over ten frames (on a display that
// shows layered windows' pixels only from an alpha up, from the first frame with alpha
// that high: the fainter ones would show nothing). Nothing for a
// window without a host, for type 0, or while an animation runs on it.
void play_show_animation(Hwnd window, int type, int duration_ms = DEFAULT_SHOW_DURATION_MS);

// Starts the close animation: the window's picture is removed over its frames and
// the window is fully transparent at the end; then done runs (the window procedure
// hides the window there and passes WM_CLOSE on). Nothing (and done is not called)
// for a window without a host, for type 0, or while an animation runs on it.
void play_close_animation(Hwnd window, int type, std::function<void()> done = {});

}  // namespace ui
