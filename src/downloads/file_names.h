// Names of downloaded files: what a catalogue title or a typed name may become on disk,
// and the final name a finished download takes without replacing another file.
#pragma once

#include "platform/transfer/transfer.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace downloads {

inline constexpr std::size_t MAX_FILE_NAME_BYTES = 255;
// How many "name (n).ext" are tried before a move gives up.
inline constexpr int MAX_NAME_NUMBER = 9999;
// The longest name a download gets: while it runs it is written as "name.tmp" beside
// the engine's control file "name.tmp.aria2", which aria2 saves through a temporary
// "name.tmp.aria2__temp"; and the name may take a number " (9999)" to stay clear of
// another file or task.
inline constexpr std::size_t MAX_DOWNLOAD_NAME_BYTES =
    MAX_FILE_NAME_BYTES - std::string_view(".tmp.aria2__temp").size() - std::string_view(" (9999)").size();
// The name a file gets when nothing of the given one is left.
inline constexpr std::string_view FALLBACK_FILE_NAME = "下载文件";

// A name safe as one entry of a folder: "/", NUL and control characters become "_",
// leading dots and blanks are dropped, "." and ".." and an empty result become
// FALLBACK_FILE_NAME, ill-formed UTF-8 is mended, and the name is cut to
// MAX_DOWNLOAD_NAME_BYTES on a character boundary, keeping its extension.
std::string sanitize_file_name(std::string_view name);

// The name itself for number 0, else "name (number).ext" (the number goes before the
// extension; a leading dot does not start one).
std::string numbered_name(const std::string& name, int number);

// Gives the finished download local_file (its ".tmp" name in its folder) the name in the
// same folder, or when that is taken "name (1).ext", "name (2).ext" ... never replacing
// an existing file, from wherever the engine kept it (transfer::move_finished_file: a
// copy when that is on another disk, which stop cuts short). Only a regular file of
// this user is moved, never a link. Where it went, or why it could not go (the file is
// left as it was).
transfer::Placement move_to_free_name(const std::string& local_file, const std::string& name,
                                      std::stop_token stop = {});

}  // namespace downloads
