#include "ui_controls/encoded_picture.h"

#include "ui_core/image_helpers.h"

#include <utility>

namespace ui {

void EncodedPicture::assign(std::vector<std::uint8_t> bytes) {
  bytes_ = std::move(bytes);
  decoded_.reset();
  decoded_once_ = false;
}

const gdip::Bitmap* EncodedPicture::decoded() {
  if (!decoded_once_) {
    decoded_ = image_from_bytes(bytes_);
    decoded_once_ = true;
  }
  return decoded_.get();
}

std::vector<std::uint8_t> set_and_repaint(ControlBase& control, EncodedPicture& picture,
                                          std::optional<std::vector<std::uint8_t>> bytes) {
  return on_ui_thread([&] {
    if (bytes) {
      picture.assign(std::move(*bytes));
      control.repaint();
    }
    return picture.bytes();
  });
}

}  // namespace ui
