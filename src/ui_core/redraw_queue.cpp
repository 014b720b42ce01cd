#include "ui_core/redraw_queue.h"

#include "ui_core/host_window.h"

#include <algorithm>

namespace ui {

void RedrawQueue::enqueue(const RectF& area, int mode) {
  if (!host_) return;
  if (mode == REDRAW_NOW) {
    host_->render_rect(area, true);
  } else if (mode == REDRAW_FIRST) {
    items_.push_front({area, mode});
  } else {
    items_.push_back({area, mode});
  }
  if (!busy_) drain();
}

void RedrawQueue::clear() {
  items_.clear();
  busy_ = false;
}

void RedrawQueue::drain() {
  busy_ = true;
  const bool present_each = host_->layered_alpha == -1;
  bool drew = false;
  float left = 0, top = 0, right = 0, bottom = 0;  // what the loop rendered
  // Areas queued by handlers that run during the rendering are rendered by this loop.
  while (!items_.empty()) {
    const RectF area = items_.front().area;
    items_.pop_front();
    host_->render_rect(area, present_each);
    left = drew ? std::min(left, area.x) : area.x;
    top = drew ? std::min(top, area.y) : area.y;
    right = drew ? std::max(right, area.x + area.width) : area.x + area.width;
    bottom = drew ? std::max(bottom, area.y + area.height) : area.y + area.height;
    drew = true;
  }
  // A layered window shows its buffer once per drain, updated where the loop rendered.
  if (drew && !present_each && !host_->busy) host_->present_rect({left, top, right - left, bottom - top});
  busy_ = false;
}

}  // namespace ui
