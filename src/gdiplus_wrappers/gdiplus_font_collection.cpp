#include "gdiplus_wrappers/gdiplus_font_collection.h"

#include <memory>
#include <new>

namespace gdiplus {

GdiplusFontCollection GdiplusFontCollection::clone() const {
  GdiplusFontCollection copy;
  if (handle_) copy.set_native_handle(handle_->clone());
  return copy;
}

int GdiplusFontCollection::get_family_count() const {
  const gdip::FontCollection* collection = held();
  if (!collection) return 0;
  int count = 0;
  return record_status(gdip::get_font_collection_family_count(*collection, count)) ? count : 0;
}

int GdiplusFontCollection::get_family_list(int wanted, std::vector<GdiplusFontFamily>& families) const {
  if (wanted < 1) {
    record_status(gdip::Status::InvalidParameter);
    return 0;
  }
  std::vector<GdiplusFontFamily> made;
  try {
    made.resize(static_cast<std::size_t>(wanted));
  } catch (const std::bad_alloc&) {
    record_status(gdip::Status::OutOfMemory);
    return 0;
  }
  const gdip::FontCollection* collection = held();
  gdip::Status s = gdip::Status::InvalidParameter;
  int found = 0;
  if (collection) {
    std::vector<std::unique_ptr<gdip::FontFamily>> listed;
    s = gdip::get_font_collection_family_list(*collection, wanted, listed, found);
    if (s == gdip::Status::Ok)
      for (int i = 0; i < found; ++i)
        made[static_cast<std::size_t>(i)].set_native_handle(std::move(listed[static_cast<std::size_t>(i)]));
  }
  families = std::move(made);
  return record_status(s) ? found : 0;
}

}  // namespace gdiplus
