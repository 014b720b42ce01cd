// The transfer engine: segmented, resumable HTTP, HTTPS and FTP downloads on libaria2.
//
// One aria2 session lives on one engine thread, started by the first Job::start and
// ended by shut_down(). Jobs talk to it through a command queue; nothing of aria2 is
// touched on any other thread. After every step of the session the engine keeps a
// snapshot of each transfer (total and completed bytes, bytes received), which the
// queries below read, and it hands its events to the UI thread
// (win::post_task): a job's event callback always runs on the UI thread, never on the
// engine's.
//
// Before a transfer begins, the engine asks its source on a thread of its own which
// version of the file it serves (HEAD, or SIZE and MDTM over FTP; over HTTP, where a
// kept version would be gone on from, also a GET of one byte at the resume's offset
// with that version's If-Range: only a 206 naming that same version confirms it),
// following redirects itself: a redirect
// to a scheme other than http, https and ftp fails the transfer (ERROR_REDIRECT_REFUSED),
// and so does one the download's own requests meet to ftp:// or sftp:// (nothing
// connects there); aria2 is given the address the redirects led to. A source that does
// not answer within the record's connect and receive time-outs fails the transfer at
// once (ERROR_TIME_OUT). The answer's validators (entity tag, modification time, size;
// a tag or a date holding a control byte counts as none) are kept with the file (as its
// name + ".zuvo"). Without a tag or a date nothing names the version: such a transfer
// uses one connection, and a try that fails is begun again from the first byte (within
// the record's tries), never gone on from.
//
// A transfer writes the file Params::local_file names (the caller's ".tmp" name) with
// aria2's control file beside it (+ ".aria2"), in its work folder (work_folder.h): the
// folder local_file names when only this user can write it, else this user's own folder
// of unfinished downloads in the cache ($XDG_CACHE_HOME, else ~/.cache, then
// "zuvo/unfinished" and the folder's absolute path; made with mode 0700), which is also
// where downloads into a drive whose mount decides every mode (NTFS, exFAT) go. The
// folder is opened once per transfer and aria2 reaches the work folder only through
// that descriptor, so nothing outside the folder is ever written: not through a link
// another user plants in a shared folder under any name the download uses, nor through
// a folder swapped on the way to it. A top folder in the cache that is anything but
// this user's own, closed to others, fails the transfer (ERROR_UNSAFE_FILE); it is
// never followed or used. The files stay when the transfer is paused, cancelled, fails
// or the process ends (until remove_partial_files), and a new transfer of the same
// address into the same local file, in this or a later run, continues from them, but
// only when the source's answer shows the same version of the file again (and every
// HTTP range asks for that version with If-Range): a changed file, or one whose version
// the source does not tell, is fetched afresh from its first byte, never spliced. It
// continues only from a partial file long enough for every byte the control file counts
// as done (a control file saved ahead of its data, as by a power loss, is fetched
// afresh), and a transfer completes only with a file of exactly the total size (else
// ERROR_INCOMPLETE_FILE). A control file a full disk has cut is made whole again from
// the last whole copy the engine saw of it (in this process), else the file is fetched
// afresh. Only regular files of this user are written or gone on from; a file swapped
// for another while aria2 writes it fails the transfer (ERROR_UNSAFE_FILE).
// The engine never places the file itself: the caller gives it its final name with
// move_finished_file once EVENT_ENDED reports success. Until then the file's validators
// say it is whole, and a new transfer of it (in this or a later run) completes at once,
// fetching nothing, when the source still shows that version. A local file belongs to
// one job at a time: to the job whose transfer of it began last, for as long as that
// job may come back to it (also while it is paused or after its transfer failed), until
// the transfer completes, the job cancels or is destroyed, or the file is removed
// (remove_partial_files). A start of a file another job holds fails at once
// (EVENT_ENDED with 0, then EVENT_WORKER_FAILED with 11); a start of a file nobody
// holds waits for an earlier transfer of it that is still stopping to let go. The
// engine's hold on files ends with shut_down(). Sizes are 64-bit.
// Only http://, https:// and ftp:// addresses are accepted.
//
// Job operations run on the UI thread (or any one thread per job); the queries may
// be read from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace transfer {

// The events a job's callback receives.
enum Event : int {
  // value = the size in bytes, now known.
  EVENT_SIZE_KNOWN = 3,
  // The transfer ended. value = bytes done; second_value = 1 when it completed (every
  // byte is in the file, value is its size), 0 when it failed (EVENT_WORKER_FAILED
  // follows). Never sent for a pause or a cancel.
  EVENT_ENDED = 4,
  // A connection went on to another unfinished segment (the transfer is running).
  EVENT_SEGMENT = 7,
  // The transfer failed for good (after its retries): value = the error code (aria2's,
  // or one of the engine's own below). Never sent for a pause or a cancel.
  EVENT_WORKER_FAILED = 9,
  // local_file was there when the transfer began but could not be gone on from (no
  // control file, a cut one, another version of the server's file, not a regular file of
  // ours): it is written afresh from the first byte (the callback's answer is not used).
  EVENT_FILE_EXISTS = 18,
};

// Error codes of EVENT_WORKER_FAILED: aria2's own, of which these are named here ...
inline constexpr int ERROR_UNKNOWN = 1;
inline constexpr int ERROR_TIME_OUT = 2;
inline constexpr int ERROR_NOT_FOUND = 3;
inline constexpr int ERROR_NETWORK = 6;
inline constexpr int ERROR_CANNOT_RESUME = 8;
inline constexpr int ERROR_NO_SPACE = 9;
inline constexpr int ERROR_SAME_FILE = 11;  // another download writes the file
inline constexpr int ERROR_FILE_EXISTS = 13;
inline constexpr int ERROR_FILE_IO_LAST = 18;  // 13 to 18: the file or its folder could not be written
inline constexpr int ERROR_NAME_RESOLVE = 19;
inline constexpr int ERROR_TOO_MANY_REDIRECTS = 23;
inline constexpr int ERROR_AUTH = 24;
// ... and the engine's: the local file (or what was written to it) is not a regular
// file of this user, or the top of the cache's folder of unfinished downloads is not
// this user's alone; the address redirects to a scheme other than http, https and ftp;
// the finished file is not of the size the transfer was to have (something outside cut
// or grew it).
inline constexpr int ERROR_UNSAFE_FILE = 100;
inline constexpr int ERROR_REDIRECT_REFUSED = 101;
inline constexpr int ERROR_INCOMPLETE_FILE = 102;
// The engine's too: a file or folder could not be made or written for lack of the right
// to (also on a read-only disk).
inline constexpr int ERROR_NO_PERMISSION = 103;

// (event, pointer, value, second value, task handle) -> answer. The answer is ignored
// (events are delivered after the fact, on the UI thread).
using EventCallback =
    std::function<int(int event, std::intptr_t pointer, std::int64_t value, std::int64_t second_value, int handle)>;

// The parameter record of a transfer: the engine's twenty settings, by name. A new
// record holds the engine's defaults.
struct Params {
  int flags = 1;                                 // 1
  std::string url;                               // 2
  std::string local_file;                        // 3 the file written while running (see above)
  std::string user = "anonymous";                // 4 FTP/HTTP user
  std::string password = "zuvo@localhost";       // 5 the anonymous login's password
  int connections = 1;                           // 6 connections (segments at once)
  std::int64_t speed_limit = 0;                  // 7 bytes per second, 0 = none
  int connect_timeout_ms = 20000;                // 8
  int receive_timeout_ms = 20000;                // 9 no byte for this long: the connection is dropped
  int stall_timeout_ms = 20000;                  // 10 no progress at all for this long: the try fails
  int retry_wait_ms = 1000;                      // 11 between two tries
  std::int64_t min_segment_bytes = 20480;        // 12 a segment is never split below this
  int buffer_kib = 1024;                         // 13 disk cache of the transfer
  int max_retries = 0;                           // 14 tries after the first; 0 = the engine's own (5)
  EventCallback callback;                        // 15
  std::string referer;                           // 16
  int segments_per_connection = 1;               // 17
  std::string extensions = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm";  // 18 kept, not used by aria2
  std::string user_agent;                        // 19 empty: the engine's own
  std::string proxy;                             // 20 "http://host:port", empty: none
};

// True for an http://, https:// or ftp:// address with a host (scheme letters in any
// case), and no control characters or blanks.
bool is_supported_url(std::string_view url);
// The address as the engine sends it: its unsafe bytes (blank, control bytes, non-ASCII,
// a lone "%", ...) percent-encoded (text::percent_encode_unsafe), escapes kept; nothing
// when that is no supported address (is_supported_url).
std::optional<std::string> network_url(std::string_view url);

// One download object: at most one transfer at a time.
class Job {
 public:
  Job();
  ~Job();  // cancels a running transfer
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Starts the transfer params describes (the engine copies the record, its address as
  // network_url gives it). False when the job already has a transfer, the address is not
  // supported, or the local file is empty.
  bool start(const Params& params);
  // Starts the transfer again after a pause: it goes on from its file and control file
  // (as a start would), so resume_data only has to be non-empty. False when the job
  // already has a transfer, resume_data is empty, or start() would refuse params.
  bool resume(const Params& params, const std::string& resume_data);
  // Stops the running transfer, keeping its file and control file, and stores its
  // resume data (never empty) in resume_data. False when there is no running transfer.
  // mode is always 2. No event follows a pause (and never EVENT_WORKER_FAILED).
  bool pause(std::string& resume_data, int mode = 2);
  // Stops and forgets the running transfer, if any; its file and control file stay. The
  // job gives up the files it holds (a paused one's too): another job may take them up.
  // No event follows.
  void cancel();

  // Bytes done by the running transfer (what is on disk, resumed bytes included); 0
  // when there is none.
  std::int64_t bytes_done() const;
  // Bytes received over the network since the previous call (since the transfer
  // began, on the first), and resets that count. Bytes found on disk when a transfer
  // resumes are not counted.
  std::int64_t bytes_since_last_query();
  // The running transfer's handle (the one its events carry), -1 when there is none.
  int task_handle() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The identity of a file: its device and inode.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What became of a finished file: placed at path (error 0), or not, and why: an error
// code above (ERROR_NO_SPACE, ERROR_NO_PERMISSION, ERROR_FILE_EXISTS when every name is
// taken, ...). A file not placed stays where the engine kept it, whole.
struct Placement {
  std::string path;
  int error = 0;
  // The placed file and the folder it went into.
  FileIdentity file;
  FileIdentity folder;

  static Placement failed(int error) {
    Placement placement;
    placement.error = error;
    return placement;
  }
};

// Gives the finished file of the transfer of local_file (once EVENT_ENDED reported
// success) its final name in local_file's folder: the first of name_for(0), name_for(1),
// ... name_for(last_number) that is free there, never replacing an existing entry and
// never moving or writing through a link, from wherever the engine kept it. Where the
// engine kept it on another file system (the cache, for a drive of another disk), its
// bytes are copied into a file made afresh under that name and flushed to the disk
// before the kept file goes: that takes as long as writing the file does, so call it
// from a worker thread; asking stop ends a copy between two of its blocks, leaving
// nothing under the new name. A file not placed stays, and a later call may try again.
Placement move_finished_file(const std::string& local_file, const std::function<std::string(int number)>& name_for,
                             int last_number, std::stop_token stop = {});

// Removes a file move_finished_file placed, while its folder's path still leads to the
// folder it went into and its name there still holds that file (not what was put in its
// place since, nor anything a link on the way leads to). Whether it removed it.
bool remove_placed_file(const Placement& placed);

// Lets go of the folder of a finished file the engine keeps open for its move, when the
// file is not to be moved now (its task goes): the drive it is on can be unmounted. A
// later move_finished_file finds the file again by its name.
void forget_finished_file(const std::string& local_file);

// Removes a transfer's file, its control file and its validators, for a download the
// user deletes, from its work folder (the folder itself, or the user's folder of
// unfinished downloads); the file then belongs to no job. A stopped transfer
// lets go of its file only some time after pause() or cancel() return: aria2 then
// writes the control file once more (and what it still had of the file), so removing
// them at once would leave them behind.
// This call returns at once; the engine removes both once no transfer of local_file
// remains in its session, after everything asked of it before (a start of the same file
// asked for later begins afresh after the removal). With no engine running they are
// removed at once, on the caller's thread; shut_down() removes what is still waiting.
// Cancel the job's transfer first: a running transfer that is not stopped holds its
// file until it ends.
void remove_partial_files(const std::string& local_file);

// Whether a transfer of the engine still holds local_file's files: a stopped transfer
// lets go of them some time after pause() or cancel() return, writing its control file
// once more. Any thread.
bool partial_files_in_use(const std::string& local_file);

// Stops every transfer (files and control files stay) and ends the engine thread;
// waits for it. The wait is bounded by the engine, not by the servers: a source that
// never answers does not hold it up (an orderly end that takes more than a few seconds
// is cut short). The next Job::start starts a new engine. UI thread, at exit.
void shut_down();

}  // namespace transfer
