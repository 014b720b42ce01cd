#include "platform/gdip/matrix.h"

#include <cmath>
#include <numbers>

namespace gdip {

namespace {

// a then b (row vectors): the product a * b.
Matrix product(const Matrix& a, const Matrix& b) {
  const auto& x = a.elements();
  const auto& y = b.elements();
  return Matrix(x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3], x[2] * y[0] + x[3] * y[2],
                x[2] * y[1] + x[3] * y[3], x[4] * y[0] + x[5] * y[2] + y[4], x[4] * y[1] + x[5] * y[3] + y[5]);
}

double determinant(const std::array<float, 6>& m) { return double(m[0]) * m[3] - double(m[1]) * m[2]; }

}  // namespace

bool Matrix::is_identity() const { return m_ == std::array<float, 6>{1, 0, 0, 1, 0, 0}; }

bool Matrix::is_invertible() const {
  const double d = determinant(m_);
  return std::isfinite(d) && d != 0 && std::isfinite(m_[4]) && std::isfinite(m_[5]);
}

void Matrix::multiply(const Matrix& other, MatrixOrder order) {
  *this = order == MatrixOrder::Prepend ? product(other, *this) : product(*this, other);
}

void Matrix::translate(float dx, float dy, MatrixOrder order) { multiply(translation(dx, dy), order); }

void Matrix::scale(float sx, float sy, MatrixOrder order) { multiply(scaling(sx, sy), order); }

Matrix Matrix::rotation(float angle) {
  const double r = angle * std::numbers::pi / 180.0;
  double c = std::cos(r), s = std::sin(r);
  // Quarter turns are exact, so rotated pixel grids stay on whole pixels.
  if (std::fabs(c) < 1e-7) c = 0;
  if (std::fabs(s) < 1e-7) s = 0;
  return Matrix(float(c), float(s), float(-s), float(c), 0, 0);
}

void Matrix::rotate(float angle, MatrixOrder order) { multiply(rotation(angle), order); }

void Matrix::shear(float sx, float sy, MatrixOrder order) { multiply(Matrix(1, sy, sx, 1, 0, 0), order); }

bool Matrix::invert() {
  if (!is_invertible()) return false;
  const double d = determinant(m_);
  const double a = m_[0], b = m_[1], c = m_[2], e = m_[3], x = m_[4], y = m_[5];
  m_ = {float(e / d), float(-b / d), float(-c / d), float(a / d), float((c * y - e * x) / d),
        float((b * x - a * y) / d)};
  return true;
}

PointF Matrix::apply(PointF p) const {
  return {float(double(p.x) * m_[0] + double(p.y) * m_[2] + m_[4]),
          float(double(p.x) * m_[1] + double(p.y) * m_[3] + m_[5])};
}

PointF Matrix::apply_vector(PointF v) const {
  return {float(double(v.x) * m_[0] + double(v.y) * m_[2]), float(double(v.x) * m_[1] + double(v.y) * m_[3])};
}

cairo_matrix_t Matrix::to_cairo() const {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m_[0], m_[1], m_[2], m_[3], m_[4], m_[5]);
  return c;
}

Matrix Matrix::from_cairo(const cairo_matrix_t& m) {
  return Matrix(float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0));
}

Status create_matrix(std::unique_ptr<Matrix>& out) {
  out = std::make_unique<Matrix>();
  return Status::Ok;
}

Status create_matrix2(float m11, float m12, float m21, float m22, float dx, float dy, std::unique_ptr<Matrix>& out) {
  out = std::make_unique<Matrix>(m11, m12, m21, m22, dx, dy);
  return Status::Ok;
}

Status create_matrix3(const RectF& rect, std::span<const PointF, 3> p, std::unique_ptr<Matrix>& out) {
  if (!(rect.width != 0) || !(rect.height != 0)) return Status::InvalidParameter;
  // The unit square onto the parallelogram, after the rectangle onto the unit square.
  Matrix m(1 / rect.width, 0, 0, 1 / rect.height, -rect.x / rect.width, -rect.y / rect.height);
  m.multiply(Matrix(p[1].x - p[0].x, p[1].y - p[0].y, p[2].x - p[0].x, p[2].y - p[0].y, p[0].x, p[0].y),
             MatrixOrder::Append);
  out = std::make_unique<Matrix>(m);
  return Status::Ok;
}

Status clone_matrix(const Matrix& matrix, std::unique_ptr<Matrix>& out) {
  out = std::make_unique<Matrix>(matrix);
  return Status::Ok;
}

Status set_matrix_elements(Matrix& matrix, float m11, float m12, float m21, float m22, float dx, float dy) {
  matrix.set_elements(m11, m12, m21, m22, dx, dy);
  return Status::Ok;
}

Status get_matrix_elements(const Matrix& matrix, std::array<float, 6>& elements) {
  elements = matrix.elements();
  return Status::Ok;
}

Status multiply_matrix(Matrix& matrix, const Matrix& other, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  matrix.multiply(other, order);
  return Status::Ok;
}

Status translate_matrix(Matrix& matrix, float dx, float dy, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  matrix.translate(dx, dy, order);
  return Status::Ok;
}

Status scale_matrix(Matrix& matrix, float sx, float sy, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  matrix.scale(sx, sy, order);
  return Status::Ok;
}

Status rotate_matrix(Matrix& matrix, float angle, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  matrix.rotate(angle, order);
  return Status::Ok;
}

Status shear_matrix(Matrix& matrix, float sx, float sy, MatrixOrder order) {
  if (!valid_order(order)) return Status::InvalidParameter;
  matrix.shear(sx, sy, order);
  return Status::Ok;
}

Status invert_matrix(Matrix& matrix) { return matrix.invert() ? Status::Ok : Status::InvalidParameter; }

Status transform_matrix_points(const Matrix& matrix, std::span<PointF> points) {
  for (PointF& p : points) p = matrix.apply(p);
  return Status::Ok;
}

Status transform_matrix_points_i(const Matrix& matrix, std::span<Point> points) {
  for (Point& p : points) {
    const PointF q = matrix.apply({float(p.x), float(p.y)});
    p = {static_cast<int>(std::lround(q.x)), static_cast<int>(std::lround(q.y))};
  }
  return Status::Ok;
}

Status vector_transform_matrix_points(const Matrix& matrix, std::span<PointF> points) {
  for (PointF& p : points) p = matrix.apply_vector(p);
  return Status::Ok;
}

Status is_matrix_identity(const Matrix& matrix, bool& result) {
  result = matrix.is_identity();
  return Status::Ok;
}

Status is_matrix_invertible(const Matrix& matrix, bool& result) {
  result = matrix.is_invertible();
  return Status::Ok;
}

Status is_matrix_equal(const Matrix& a, const Matrix& b, bool& result) {
  result = a == b;
  return Status::Ok;
}

}  // namespace gdip
