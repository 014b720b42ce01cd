// A picture a control keeps as its encoded bytes (PNG, JPEG, BMP, GIF or ICO): decoded
// once, the first time it is drawn after a change, and kept decoded, so that repainting
// the control never decodes it again. Used on the control's thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/control_base.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class EncodedPicture {
 public:
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  // Replaces the picture; the decoded one is dropped.
  void assign(std::vector<std::uint8_t> bytes);
  void clear() { assign({}); }
  // The decoded picture; null when there are no bytes or they do not decode.
  const gdip::Bitmap* decoded();

 private:
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<gdip::Bitmap> decoded_;
  bool decoded_once_ = false;
};

// The property operation of a control's picture: bytes given replace the picture and
// the control is repainted, even when they are the same; answers a copy of the bytes.
// Any thread: it runs on the UI thread.
std::vector<std::uint8_t> set_and_repaint(ControlBase& control, EncodedPicture& picture,
                                          std::optional<std::vector<std::uint8_t>> bytes);

}  // namespace ui
