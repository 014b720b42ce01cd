#include "ui_core/redraw_queue.h"

#include "ui_core/host_window.h"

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
  // Areas queued by handlers that run during the rendering are rendered by this loop.
  while (!items_.empty()) {
    const RectF area = items_.front().area;
    items_.pop_front();
    host_->render_rect(area, present_each);
    drew = true;
  }
  // A layered window shows its whole buffer once per drain.
  if (drew && !present_each && !host_->busy) host_->present_rect({});
  busy_ = false;
}

}  // namespace ui
