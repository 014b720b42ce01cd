// Where a transfer's files live, held open for as long as the transfer runs.
//
// A download folder that only this user can write (its owner, with no group or other
// write bit) is its own work folder: the partial file, aria2's control file and the
// validators lie in it beside the finished files. In any other folder (one another user
// may write, like a shared or a sticky folder) they lie in a private folder inside it,
// PRIVATE_FOLDER_PREFIX + this user's id, made by us with mode 0700 and checked once
// through its descriptor: nobody else can put an entry there, so no name aria2 opens can
// be a planted link. The folder is named per user so that two users who share a folder
// each have their own; what another user plants under that name (a link, a folder of
// theirs or one others may enter) is never followed or used: the transfer fails.
//
// aria2 reaches the work folder only as "/proc/self/fd/N", the descriptor opened here:
// neither a folder swapped on the way to it nor a link put in the download folder can
// send it elsewhere. The finished file goes into the download folder through the two
// descriptors, never over another file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace transfer {

inline constexpr std::string_view PRIVATE_FOLDER_PREFIX = ".zuvo-partial-";

class WorkFolder {
 public:
  // The folder of local_file (an absolute name) and its work folder. With create, the
  // private folder is made when the folder needs one and it is not there yet. Nothing,
  // with error set to an engine error code, when the folder cannot be opened, the
  // private folder cannot be made, or its name is taken by anything but a folder of
  // this user's that nobody else may enter (ERROR_UNSAFE_FILE); without create, also
  // nothing (error 0) when the private folder the folder needs is not there.
  static std::shared_ptr<WorkFolder> open(const std::string& local_file, bool create, int& error);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  int folder() const { return folder_; }  // the download folder
  int work() const { return work_; }      // the folder itself, or the private folder in it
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
void keep_finished(const std::string& local_file, std::shared_ptr<WorkFolder> where);
void forget_finished(const std::string& local_file);

// Renames the regular file of this user from_name of from_dir to the first of
// name_for(0), name_for(1), ... name_for(last_number) that is free in to_dir, never
// replacing an existing file and never moving a link. The name it took; nothing when it
// could not be moved (the file stays where it was).
std::optional<std::string> rename_to_free_name(int from_dir, const std::string& from_name, int to_dir,
                                               const std::function<std::string(int)>& name_for, int last_number);

// Removes the files of a transfer of local_file (an absolute name) in both places they
// may be: the folder itself and its private folder (links as links).
void remove_partial_files_now(const std::string& local_file);

}  // namespace transfer
