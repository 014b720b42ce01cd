// A holder of one string format, used two ways:
//
// - as a local while a control is created: `create(flags, {}, false)`, set alignment,
//   trimming and hotkey prefix, then `take()` the format into the control, which owns
//   it from then on;
// - as a member living as long as its control: `create()` (owning), `handle()` when
//   drawing, `delete_format()` when the control goes away.
//
// A holder that owns its format deletes it when it creates another and when it is
// destroyed. One that does not own it leaves it to whoever takes it: a second
// non-owning create keeps the first format alive (it stays with the holder until the
// holder goes, unless taken before). Used on the thread of its control.
#pragma once

#include "platform/gdip/string_format.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class StringFormatHolder {
 public:
  StringFormatHolder() = default;
  StringFormatHolder(const StringFormatHolder&) = delete;
  StringFormatHolder& operator=(const StringFormatHolder&) = delete;
  ~StringFormatHolder() = default;

  // Deletes the format held; the holder is then empty and its destruction deletes
  // nothing again.
  void delete_format();

  // A new format with these flags (none when not given) and language (0). `owns` (true
  // when not given) is kept; an owning holder deletes its earlier format first. False
  // when the format cannot be made: the holder then holds none.
  bool create(std::optional<gdip::StringFormatFlags> flags = {}, std::optional<std::uint16_t> language = {},
              std::optional<bool> owns = {});

  // Property operations: with a value they set it and answer it (whether or not the
  // holder has a format to set it on); without one they answer the format's value, the
  // zero value of the type when the holder is empty.
  gdip::StringAlignment alignment(std::optional<gdip::StringAlignment> value = {});
  gdip::StringTrimming trimming(std::optional<gdip::StringTrimming> value = {});
  gdip::HotkeyPrefix hotkey_prefix(std::optional<gdip::HotkeyPrefix> value = {});
  gdip::StringFormatFlags flags(std::optional<gdip::StringFormatFlags> value = {});

  // The format held, null when none.
  gdip::StringFormat* handle() const { return format_.get(); }
  bool owns() const { return owns_; }

  // Hands the format held over to the caller; the holder is then empty.
  std::unique_ptr<gdip::StringFormat> take();

 private:
  std::unique_ptr<gdip::StringFormat> format_;
  // Formats made without owning them and replaced before anyone took them: kept alive
  // until the holder goes, since a caller may still draw with them.
  std::vector<std::unique_ptr<gdip::StringFormat>> left_behind_;
  bool owns_ = false;
};

}  // namespace ui
