// A transfer's files in its work folder (work_folder.h): the partial file itself, aria2's
// control file (name + ".aria2", which records what of the file has arrived), the name
// aria2 saves that control file through (+ "__temp") and the validators of the version
// being fetched (validators.h). Every function here reaches them through the work
// folder's descriptor and never follows a link: the work folder is either a folder only
// this user can write or the user's own folder of unfinished downloads, so nobody else
// can put an entry there, and only a regular file of this user is ever gone on from.
#pragma once

#include "platform/transfer/transfer.h"
#include "platform/transfer/validators.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace transfer {

inline constexpr std::string_view CONTROL_SUFFIX = ".aria2";
// aria2 saves its control file under this name first, then renames it.
inline constexpr std::string_view CONTROL_SCRATCH_SUFFIX = ".aria2__temp";
// Far above any control file (a bit a MiB piece: 16 MiB for a 128 TiB file).
inline constexpr std::size_t MAX_CONTROL_BYTES = 16u * 1024 * 1024;

// The identity of the entry `name` of the folder `dir` when it is a regular file of this
// user with no other name (not a link, not somebody else's file, not a hard link to
// one); nothing otherwise, and nothing when there is no such entry.
std::optional<FileIdentity> own_regular_file(int dir, const std::string& name);

// Whether the folder dir has an entry called name (of any kind).
bool entry_exists(int dir, const std::string& name);

// The whole of a regular file of this user, opened without following a link; nothing
// when that fails or it is longer than limit bytes.
std::optional<std::string> read_own_file(int dir, const std::string& name, std::size_t limit);

// Writes bytes to a new file beside name, never through a link, and renames it over
// name. False when it could not be written (nothing is left of the attempt).
bool replace_file(int dir, const std::string& name, std::string_view bytes);

// What a control file of aria2 records, when its bytes are whole and consistent
// (version 1, one plain download).
struct ControlRecord {
  std::int64_t total = 0;  // the file's length
  // The end of the last byte it counts as done (a whole piece, or a 16 KiB block of a
  // piece in flight); 0 when nothing is.
  std::int64_t done_end = 0;
};
// Nothing for a cut, empty or foreign file.
std::optional<ControlRecord> read_control_record(std::string_view bytes);

// What a transfer of its file starts from.
struct PartialStart {
  bool resume = false;          // it goes on from the partial file and its control file
  // The file is whole already (fetched whole, then not given its final name, as when the
  // program ended while it was being copied onto another disk): nothing is fetched.
  bool complete = false;
  bool written_afresh = false;  // a file that was there is written afresh from its first byte
  // The validators of the version it fetches (kept, or just written beside the file);
  // nothing when the server gave none that identify it.
  std::optional<Validators> validators;
};

// Prepares the files of the transfer of `name` in the work folder `dir` before aria2
// opens them. A file whose validators say it was fetched whole, of exactly their size,
// is complete when now shows that same version. Otherwise it goes on from what is there
// only when: the partial file, its control file and its validators are regular files of
// this user; the control file is whole (or is made whole again from good_control, the
// last whole copy of it, when it was cut, as by a full disk) and records the size kept;
// the partial file is long enough for every byte the control file counts as done and
// nothing past the total; the validators identify the version; and now (what the source
// says of its file) shows that same version: without an answer that names it, nothing
// is gone on from. Otherwise every one of them is removed (a link only as a link) and
// the file is fetched afresh, with now kept as its validators. The control file's
// scratch name is cleared.
PartialStart prepare_partial_files(int dir, const std::string& name, const std::optional<Validators>& now,
                                   const std::optional<std::string>& good_control);

// Notes in the validators of the transfer of `name` (when it has any) that its file holds
// every one of its size bytes.
void mark_complete(int dir, const std::string& name, std::int64_t size);

// Removes the file `name` of dir, its control file, the control file's scratch name and
// its validators (links as links).
void remove_partial_files_at(int dir, const std::string& name);

}  // namespace transfer
