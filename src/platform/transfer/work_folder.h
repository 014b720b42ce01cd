// Where a transfer's files live, held open for as long as the transfer runs.
//
// A download folder that only this user can write (its owner, with no group or other
// write bit) is its own work folder: the partial file, aria2's control file and the
// validators lie in it beside the finished files. For any other folder they lie in this
// user's own folder of unfinished downloads: UNFINISHED_FOLDER in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), below it at the download folder's absolute path.
// "Any other folder" is one another user may write (a shared or a sticky folder), and
// also one on a drive whose mount decides every mode and owner (NTFS, exFAT or FAT
// mounted with umask=000 or without options): there no folder can be made private, and
// what another user made would look like ours. Each folder of the path in the cache is
// made by us (mode 0700) and opened without following a link, and the top one is checked
// through its descriptor to be ours and closed to everybody else: nobody else can put an
// entry there, so no name aria2 opens can be a planted link.
//
// aria2 reaches the work folder only as "/proc/self/fd/N", the descriptor opened here:
// neither a folder swapped on the way to it nor a link put in the download folder can
// send it elsewhere. The finished file goes into the download folder through the two
// descriptors, never over another file and never through a link (place_to_free_name).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace transfer {

struct Placement;

// The folder of the user's cache folder that holds the unfinished downloads of folders
// that are not the user's alone.
inline constexpr std::string_view UNFINISHED_FOLDER = "zuvo/unfinished";

class WorkFolder {
 public:
  // The folder of local_file (an absolute name) and its work folder. With create, the
  // folders in the cache are made when they are not there yet. Nothing, with error set
  // to an engine error code, when the folder cannot be opened (ERROR_NO_PERMISSION, or
  // aria2's code for a file that cannot be made), the folders in the cache cannot be
  // made (ERROR_NO_SPACE, ERROR_NO_PERMISSION, ...), or the top one is anything but a
  // folder of this user's that nobody else may enter (ERROR_UNSAFE_FILE); without
  // create, also nothing (error 0) when the cache has no folder for it.
  static std::shared_ptr<WorkFolder> open(const std::string& local_file, bool create, int& error);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  int folder() const { return folder_; }  // the download folder
  int work() const { return work_; }      // the folder itself, or its folder in the cache
  // The transfer's file name in the work folder (local_file's own name).
  const std::string& name() const { return name_; }
  const std::string& folder_path() const { return folder_path_; }
  // The file as aria2 is given it: through this process's descriptor of the work folder.
  std::string library_path() const;

 private:
  WorkFolder() = default;
  int folder_ = -1;
  int work_ = -1;
  std::string name_;
  std::string folder_path_;
};

// The work folder of a transfer that has just completed, kept for its final move.
// (forget_finished_file in transfer.h lets go of one.)
void keep_finished(const std::string& local_file, std::shared_ptr<WorkFolder> where);
// Lets go of every one of them (the engine has ended).
void forget_all_finished();

// Puts the regular file of this user from_name of from_dir into to_dir under the first
// of name_for(0), name_for(1), ... name_for(last_number) that is free there, never
// replacing an existing entry and never moving or writing through a link: renamed where
// both folders are on one file system, else copied into a file made afresh under that
// name (O_CREAT | O_EXCL | O_NOFOLLOW) and flushed to the disk before from_name is
// removed. A copy cut short (a full disk, a stop asked through stop) leaves nothing
// under the new name and from_name as it was. Its error is an engine error code.
Placement place_to_free_name(int from_dir, const std::string& from_name, int to_dir,
                             const std::function<std::string(int)>& name_for, int last_number,
                             std::stop_token stop = {});

// Removes the files of a transfer of local_file (an absolute name) from its work folder
// (links as links).
void remove_partial_files_now(const std::string& local_file);

}  // namespace transfer
