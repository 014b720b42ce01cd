// A transfer's files beside its local file: the partial file itself, aria2's control file
// (local_file + ".aria2", which records what of the file has arrived) and the validators
// of the version being fetched (validators.h). They live in a folder the user chose,
// which other users may be able to write: every one of them is looked at without
// following a link, and only a regular file of this user is ever gone on from.
#pragma once

#include "platform/transfer/validators.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace transfer {

inline constexpr std::string_view CONTROL_SUFFIX = ".aria2";
// Far above any control file (a bit a MiB piece: 16 MiB for a 128 TiB file).
inline constexpr std::size_t MAX_CONTROL_BYTES = 16u * 1024 * 1024;

// The identity of a file: its device and inode.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what is at path when it is a regular file of this user with no other
// name (not a link, not somebody else's file, not a hard link to one); nothing otherwise,
// and nothing when there is nothing at path.
std::optional<FileIdentity> own_regular_file(const std::string& path);

// The whole of a regular file of this user at path, opened without following a link;
// nothing when that fails or it is longer than limit bytes.
std::optional<std::string> read_own_file(const std::string& path, std::size_t limit);

// Writes bytes to a new file beside path, never through a link, and renames it over
// path. False when it could not be written (nothing is left of the attempt).
bool replace_file(const std::string& path, std::string_view bytes);

// The total length a control file of aria2 records when its bytes are whole and
// consistent (version 1, one plain download); nothing for a cut, empty or foreign file.
std::optional<std::int64_t> control_file_total(std::string_view bytes);

// What a transfer of local_file starts from.
struct PartialStart {
  bool resume = false;          // it goes on from the partial file and its control file
  bool written_afresh = false;  // a file that was there is written afresh from its first byte
  // The validators of the version it fetches (kept, or just written beside the file);
  // nothing when the server gave none that identify it.
  std::optional<Validators> validators;
};

// Prepares the files of a transfer of local_file before the engine opens them. It goes on
// from what is there only when: the partial file, its control file and its validators are
// regular files of this user; the control file is whole (or is made whole again from
// good_control, the last whole copy of it, when it was cut, as by a full disk) and
// records the size kept; the validators identify the version; and now (the server's
// answer) shows that same version: without an answer that names it, nothing is gone on
// from. Otherwise every one of them is
// removed (a link only as a link: what it points to is not touched) and the file is
// fetched afresh, with now kept as its validators. aria2's scratch name for its control
// file is always cleared, since a link there would be written through.
PartialStart prepare_partial_files(const std::string& local_file, const std::optional<Validators>& now,
                                   const std::optional<std::string>& good_control);

// Removes local_file, its control file and its validators (links as links).
void remove_partial_files_now(const std::string& local_file);

}  // namespace transfer
