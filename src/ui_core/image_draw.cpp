#include "ui_core/image_draw.h"

#include <cmath>

namespace ui {

void draw_image_rect(gdip::Graphics& graphics, const gdip::Image& image, const RectF& rect) {
  gdip::draw_image_rect(graphics, image, rect.x, rect.y, rect.width, rect.height);
}

void draw_image_at(gdip::Graphics& graphics, const gdip::Image& image, const RectF& rect, bool centre) {
  int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  if (centre) {
    x = static_cast<int>(std::lround(rect.x + (rect.width - static_cast<float>(image.width())) / 2));
    y = static_cast<int>(std::lround(rect.y + (rect.height - static_cast<float>(image.height())) / 2));
  }
  gdip::draw_image_i(graphics, image, x, y);
}

std::unique_ptr<gdip::ImageAttributes> alpha_attributes(int alpha) {
  std::unique_ptr<gdip::ImageAttributes> attributes;
  if (gdip::create_image_attributes(attributes) != gdip::Status::Ok) return nullptr;
  gdip::ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<float>(alpha) / 255.0f;
  gdip::set_image_attributes_color_matrix(*attributes, gdip::ColorAdjustType::Bitmap, true, &matrix, nullptr,
                                          gdip::ColorMatrixFlags::Default);
  return attributes;
}

void draw_image_with_alpha(gdip::Graphics& graphics, const gdip::Image& image, const RectF& rect, int alpha) {
  if (alpha == 255) {
    draw_image_rect(graphics, image, rect);
    return;
  }
  const std::unique_ptr<gdip::ImageAttributes> attributes = alpha_attributes(alpha);
  if (!attributes) return;
  gdip::draw_image_rect_rect(graphics, image, rect.x, rect.y, rect.width, rect.height, 0, 0,
                             static_cast<float>(image.width()), static_cast<float>(image.height()), gdip::Unit::Pixel,
                             attributes.get());
}

}  // namespace ui
