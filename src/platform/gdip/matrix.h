// Affine matrices as GDI+ keeps them: a point (x, y) becomes
// (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy). Points are row vectors, so
// "prepend" applies the new operation before the matrix and "append" after it.
#pragma once

#include "platform/gdip/types.h"

#include <cairo.h>

#include <array>
#include <memory>
#include <span>

namespace gdip {

struct PointF {
  float x = 0;
  float y = 0;
  bool operator==(const PointF&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

enum class MatrixOrder {
  Prepend = 0,
  Append = 1,
};

// Prepend or Append: the only orders the operations accept.
inline bool valid_order(MatrixOrder order) { return order == MatrixOrder::Prepend || order == MatrixOrder::Append; }

class Matrix {
 public:
  Matrix() = default;  // identity
  Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
      : m_{m11, m12, m21, m22, dx, dy} {}
  static Matrix translation(float dx, float dy) { return Matrix(1, 0, 0, 1, dx, dy); }
  static Matrix scaling(float sx, float sy) { return Matrix(sx, 0, 0, sy, 0, 0); }
  // Clockwise in a y-down space, in degrees; quarter turns are exact.
  static Matrix rotation(float angle);

  // m11, m12, m21, m22, dx, dy.
  const std::array<float, 6>& elements() const { return m_; }
  void set_elements(float m11, float m12, float m21, float m22, float dx, float dy) {
    m_ = {m11, m12, m21, m22, dx, dy};
  }

  bool is_identity() const;
  bool is_invertible() const;
  // Combines other with this one: prepend applies other first, append after.
  void multiply(const Matrix& other, MatrixOrder order);
  void translate(float dx, float dy, MatrixOrder order);
  void scale(float sx, float sy, MatrixOrder order);
  // Clockwise in a y-down space, in degrees.
  void rotate(float angle, MatrixOrder order);
  void shear(float sx, float sy, MatrixOrder order);
  // False (unchanged) when the matrix has no inverse.
  bool invert();
  PointF apply(PointF p) const;
  // Without the translation.
  PointF apply_vector(PointF v) const;

  cairo_matrix_t to_cairo() const;
  static Matrix from_cairo(const cairo_matrix_t& m);
  bool operator==(const Matrix&) const = default;

 private:
  std::array<float, 6> m_{1, 0, 0, 1, 0, 0};
};

Status create_matrix(std::unique_ptr<Matrix>& out);
Status create_matrix2(float m11, float m12, float m21, float m22, float dx, float dy, std::unique_ptr<Matrix>& out);
// The matrix that maps rect onto the parallelogram whose upper-left, upper-right and
// lower-left corners are the three points; InvalidParameter for an empty rectangle.
Status create_matrix3(const RectF& rect, std::span<const PointF, 3> points, std::unique_ptr<Matrix>& out);
Status clone_matrix(const Matrix& matrix, std::unique_ptr<Matrix>& out);
Status set_matrix_elements(Matrix& matrix, float m11, float m12, float m21, float m22, float dx, float dy);
Status get_matrix_elements(const Matrix& matrix, std::array<float, 6>& elements);
Status multiply_matrix(Matrix& matrix, const Matrix& other, MatrixOrder order = MatrixOrder::Prepend);
Status translate_matrix(Matrix& matrix, float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
Status scale_matrix(Matrix& matrix, float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
Status rotate_matrix(Matrix& matrix, float angle, MatrixOrder order = MatrixOrder::Prepend);
Status shear_matrix(Matrix& matrix, float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
// InvalidParameter (unchanged) when the matrix has no inverse.
Status invert_matrix(Matrix& matrix);
Status transform_matrix_points(const Matrix& matrix, std::span<PointF> points);
Status transform_matrix_points_i(const Matrix& matrix, std::span<Point> points);  // rounded
Status vector_transform_matrix_points(const Matrix& matrix, std::span<PointF> points);
Status is_matrix_identity(const Matrix& matrix, bool& result);
Status is_matrix_invertible(const Matrix& matrix, bool& result);
Status is_matrix_equal(const Matrix& a, const Matrix& b, bool& result);

}  // namespace gdip
