// The base of the drawing-object wrappers: each wrapper holds one object of the
// drawing layer (src/platform/gdip) and offers its functions as operations that never
// throw and report through a status word.
//
// Operation shapes every wrapper follows:
// - create: makes a new object and holds it (what was held before is released);
//   true when the status is Ok.
// - release (delete, dispose): false without touching the status when nothing is
//   held; otherwise releases the object, true.
// - action (set_*, draw_*, ...): the function on the held object; true when Ok. With
//   nothing held the status is InvalidParameter.
// - getter (get_*): the value read, or 0 / an empty record when the call fails.
// - output wrapper (clone_*, get_family, ...): the new object goes into the wrapper
//   given, replacing (and releasing) what that held.
// Every call leaves its status in g_gdiplus_status, the last status of this thread.
#pragma once

#include "platform/gdip/gdip.h"

#include <memory>

namespace gdiplus {

// The status of the latest drawing-layer call a wrapper made on this thread (0 = Ok).
extern thread_local int g_gdiplus_status;

// Stores the status; true when it is Ok.
inline bool record_status(gdip::Status status) {
  g_gdiplus_status = static_cast<int>(status);
  return status == gdip::Status::Ok;
}

// The action shape on an object a wrapper's held() gave: nothing held (null) is false
// with the status held() recorded; otherwise the function's status, recorded.
template <class Native, class Function>
bool act(Native* native, Function&& function) {
  return native && record_status(function(*native));
}

// Holds one drawing-layer object of type Native (or of a type derived from it). Not
// copyable: a copy is made by the class's clone operation, which duplicates the object.
template <class Native>
class GdiplusObject {
 public:
  GdiplusObject() = default;
  virtual ~GdiplusObject() = default;
  GdiplusObject(const GdiplusObject&) = delete;
  GdiplusObject& operator=(const GdiplusObject&) = delete;
  GdiplusObject(GdiplusObject&&) noexcept = default;
  GdiplusObject& operator=(GdiplusObject&&) noexcept = default;

  // The held object, null when none is held.
  Native* get_native_handle() const { return handle_.get(); }
  // Holds the object from now on; what was held before is released.
  void set_native_handle(std::unique_ptr<Native> native) { handle_ = std::move(native); }
  // Gives the held object away; the wrapper is empty afterwards.
  std::unique_ptr<Native> take_native_handle() { return std::move(handle_); }
  bool empty() const { return !handle_; }

 protected:
  // The release shape.
  bool release_native() {
    if (!handle_) return false;
    handle_.reset();
    return record_status(gdip::Status::Ok);
  }
  // The action shape's guard: records InvalidParameter when nothing is held.
  Native* held() const {
    if (!handle_) record_status(gdip::Status::InvalidParameter);
    return handle_.get();
  }

  std::unique_ptr<Native> handle_;
};

// A held object of the drawing layer, as the wrappers' operations take it as an argument.
using Font = GdiplusObject<gdip::Font>;
using FontCollection = GdiplusObject<gdip::FontCollection>;
using FontFamily = GdiplusObject<gdip::FontFamily>;
using Graphics = GdiplusObject<gdip::Graphics>;
using Image = GdiplusObject<gdip::Image>;
using ImageAttributes = GdiplusObject<gdip::ImageAttributes>;
using CachedBitmap = GdiplusObject<gdip::CachedBitmap>;
using Matrix = GdiplusObject<gdip::Matrix>;
using Metafile = GdiplusObject<gdip::Metafile>;
using Path = GdiplusObject<gdip::GraphicsPath>;
using Pen = GdiplusObject<gdip::Pen>;
using Region = GdiplusObject<gdip::Region>;
using StringFormat = GdiplusObject<gdip::StringFormat>;

}  // namespace gdiplus
