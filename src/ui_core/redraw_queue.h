// A window's queue of areas to recompose. Areas are rendered one at a time, in
// arrival order, and never recursively: an area queued while a drain runs is rendered
// by that drain.
#pragma once

#include "ui_core/framework.h"

#include <deque>

namespace ui {

constexpr int REDRAW_APPEND = 0;
constexpr int REDRAW_NOW = 1;
constexpr int REDRAW_FIRST = 2;

class RedrawQueue {
 public:
  // The host whose back buffer the queued areas are rendered into.
  void bind(HostWindow* host) { host_ = host; }
  // Mode 0 appends, 2 puts first, 1 renders at once; then drains unless a drain runs.
  void enqueue(const RectF& area, int mode);
  void clear();
  bool is_idle() const { return !busy_; }
  void drain();
  std::size_t size() const { return items_.size(); }

 private:
  struct Item {
    RectF area;
    int mode;
  };
  HostWindow* host_ = nullptr;
  std::deque<Item> items_;
  bool busy_ = false;
};

}  // namespace ui
