// A small file system of the kinds people keep music on, made in an image file and
// mounted for one test with the default options a desktop's automount would use, then
// unmounted and removed with the image:
// - NTFS through ntfs-3g: every entry shows mode 777 and the mount's owner, chmod is
//   ignored, links can be made;
// - exFAT through exfat-fuse on a loop device: mode 777, no links at all (with
//   "umask=022", as mounted for its user alone: mode 755);
// - tmpfs of a given size: a full disk on demand (mount_options "size=...", remount to
//   grow it or make it read-only).
// Mounting needs root, /dev/fuse and loop devices; where the machine refuses, path() is
// empty and why_not() says why (for GTEST_SKIP).
#pragma once

#include "support/command_output.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace test_support {

class MountedImage {
 public:
  enum class Kind { Ntfs, Exfat, Tmpfs };

  // Makes the file system in scratch (an empty folder of the test's own) and mounts it
  // at scratch / "mount". megabytes is the image's (or the tmpfs's) size; options are
  // the mount's own beyond the defaults ("umask=022"), none when empty.
  MountedImage(Kind kind, const std::filesystem::path& scratch, int megabytes = 64, const std::string& options = "") {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) {
      why_not_ = "mounting a file system needs root";
      return;
    }
    const fs::path at = scratch / "mount";
    image_ = scratch / "image";
    fs::create_directories(at);
    const std::string size = std::to_string(megabytes) + "M";
    const std::string fuse_options = options.empty() ? "" : " -o " + options;
    std::string failure;
    switch (kind) {
      case Kind::Ntfs:
        failure = run("truncate -s " + size + " " + quoted(image_) + " && mkntfs -F -Q -q " + quoted(image_) +
                      " && ntfs-3g" + fuse_options + " " + quoted(image_) + " " + quoted(at));
        break;
      case Kind::Exfat: {
        failure = run("truncate -s " + size + " " + quoted(image_) + " && mkfs.exfat " + quoted(image_));
        // Another test may take the free loop device first: ask again.
        for (int attempt = 0; failure.empty() && loop_.empty() && attempt < 5; ++attempt) {
          loop_ = zuvo_test::command_output("losetup -f --show " + quoted(image_) + " 2>/dev/null");
          while (!loop_.empty() && (loop_.back() == '\n' || loop_.back() == ' ')) loop_.pop_back();
          if (loop_.empty()) std::this_thread::yield();
        }
        if (failure.empty() && loop_.empty()) failure = "no loop device for the image";
        if (failure.empty()) failure = run("mount.exfat-fuse" + fuse_options + " " + loop_ + " " + quoted(at));
        break;
      }
      case Kind::Tmpfs:
        failure = run("mount -t tmpfs -o size=" + size + ",mode=0777" + (options.empty() ? "" : "," + options) +
                      " zuvo-test " + quoted(at));
        break;
    }
    if (!failure.empty()) {
      why_not_ = "could not mount the test's file system: " + failure;
      clean_up(at);
      return;
    }
    path_ = at;
  }
  ~MountedImage() { clean_up(path_.empty() ? std::filesystem::path() : path_); }
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& why_not() const { return why_not_; }

  // Mounts the tmpfs again with other options ("size=8M", "ro", "rw"); the failure's
  // words, empty on success.
  std::string remount(const std::string& options) const {
    return run("mount -o remount," + options + " " + quoted(path_));
  }

  static const char* name(Kind kind) {
    switch (kind) {
      case Kind::Ntfs: return "NTFS";
      case Kind::Exfat: return "exFAT";
      case Kind::Tmpfs: return "tmpfs";
    }
    return "";
  }

 private:
  static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

  // Runs a shell command line; empty on success, else the line and what it wrote.
  static std::string run(const std::string& command) {
    const std::string out = zuvo_test::command_output("(" + command + ") 2>&1 && echo '<ok>'");
    return out.ends_with("<ok>\n") ? std::string() : command + ": " + out;
  }

  void clean_up(const std::filesystem::path& at) {
    if (!at.empty()) {
      // A FUSE server may still be writing back: a lazy unmount never leaves it behind.
      if (!run("umount " + quoted(at)).empty()) run("umount -l " + quoted(at));
    }
    if (!loop_.empty()) run("losetup -d " + loop_);
    loop_.clear();
    std::error_code ignored;
    if (!image_.empty()) std::filesystem::remove(image_, ignored);
  }

  std::filesystem::path path_;
  std::filesystem::path image_;
  std::string loop_;
  std::string why_not_;
};

}  // namespace test_support
