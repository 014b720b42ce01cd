#include "platform/transfer/engine.h"

#include "platform/text/ascii.h"
#include "platform/transfer/options.h"
#include "platform/transfer/partial_files.h"
#include "platform/transfer/probe.h"
#include "platform/transfer/redirect_trap.h"
#include "platform/transfer/work_folder.h"
#include "platform/win/stop_wait.h"
#include "platform/win/win.h"

#include <aria2/aria2.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace transfer::engine {

namespace {

using Clock = std::chrono::steady_clock;

// A transfer that has not moved for this many of its stall time-outs has a dead
// source: aria2 alone would go through all its tries, each as long as a time-out.
constexpr int STALLS_BEFORE_GIVING_UP = 3;
// How long an orderly end of the session may take before the transfers are dropped.
constexpr auto ORDERLY_END = std::chrono::seconds(3);
// How often a running transfer's control file is looked at for a new whole copy.
constexpr auto CONTROL_COPY_INTERVAL = std::chrono::milliseconds(500);

struct Command {
  // RemoveFiles: params.local_file and the files beside it go once no transfer holds them.
  enum class Kind { Start, Stop, RemoveFiles } kind;
  int handle;  // Stop: -1 when the job has no transfer to stop
  Params params;
  std::weak_ptr<Job::State> state;
  // Stop: the job gives up its files (a cancel), not only its transfer (a pause).
  bool release = false;
  // Start: what the source said of its file; a start is begun once it is there.
  std::optional<Probe> probe;
  // Start: the engine's own tries still left after this one (-1: all of the record's),
  // and how long to wait before asking the source.
  int restarts_left = -1;
  std::chrono::milliseconds delay{0};
};

// One transfer in the session.
struct Transfer {
  int handle = -1;
  aria2::A2Gid gid = 0;
  std::string local_file;
  std::weak_ptr<Job::State> state;
  bool stopping = false;        // stopped by its job (or given up): nothing more is reported
  bool counting = true;         // completed bytes that grow are counted as received
  std::int64_t last_completed = 0;
  int last_connections = 0;
  bool size_reported = false;
  std::int64_t progress_mark = -1;  // total + completed at the last progress
  Clock::time_point progress_at = Clock::now();
  std::chrono::milliseconds stall_limit{0};
  // Where its files are, held open until it has left the session: aria2 reaches them
  // through this descriptor only.
  std::shared_ptr<WorkFolder> work;
  // Why its source did not answer when asked before it began (0: it did): a failure
  // aria2 cannot name is this one.
  int unanswered = 0;
  // The file aria2 writes, once it exists: it must stay this regular file of ours.
  std::optional<FileIdentity> identity;
  Clock::time_point control_copied_at{};
  // An HTTP transfer's FTP and SFTP requests go here, never to their server.
  RedirectTrap trap;
  // Nothing names the version fetched: aria2 has one try, and the engine begins the
  // whole transfer again from the first byte (`again`) while restarts are left.
  bool one_try = false;
  Command again;
};

// A start whose source is being asked about its file, on a thread of its own.
struct Probing {
  int handle;
  std::weak_ptr<Job::State> state;
  std::shared_ptr<std::atomic<bool>> done;
  std::jthread thread;
};

// Hands an event of transfer `handle` to the UI thread. It reaches the job's callback
// only while the job still has this transfer; a `last` event then ends the transfer
// in the job.
void post_event(const std::weak_ptr<Job::State>& weak, int handle, int event, std::int64_t value,
                std::int64_t second_value, bool last) {
  win::post_task([weak, handle, event, value, second_value, last] {
    const std::shared_ptr<Job::State> state = weak.lock();
    if (!state) return;
    EventCallback callback;
    {
      std::lock_guard lock(state->mutex);
      if (state->handle != handle) return;
      callback = state->callback;
    }
    if (callback) callback(event, 0, value, second_value, handle);
    if (last) {
      std::lock_guard lock(state->mutex);
      if (state->handle == handle) state->clear();
    }
  });
}

// Both belong to the same job (its state, alive or not).
bool same_job(const std::weak_ptr<Job::State>& a, const std::weak_ptr<Job::State>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// A failure another try may not meet (the connection, the server's state), unlike a
// missing file, a refused login or a local file that cannot be written.
bool worth_retrying(int error) {
  return error != ERROR_NOT_FOUND && error != ERROR_NO_SPACE && error != ERROR_SAME_FILE && error != ERROR_AUTH &&
         error != ERROR_TOO_MANY_REDIRECTS && (error < ERROR_FILE_EXISTS || error > ERROR_FILE_IO_LAST);
}

// What a transfer of local_file has kept in its work folder (nothing when the cache has
// no folder for it yet): the version of its partial file, and where a resume would go
// on (the end of what its control file counts as done, 0 when that is all or nothing).
std::optional<Kept> kept_of(const std::string& local_file) {
  int error = 0;
  const std::shared_ptr<WorkFolder> work = WorkFolder::open(local_file, false, error);
  if (!work) return std::nullopt;
  std::optional<Validators> validators = read_validators(work->work(), work->name());
  if (!validators) return std::nullopt;
  Kept kept{std::move(*validators), 0};
  const std::optional<std::string> control =
      read_own_file(work->work(), work->name() + std::string(CONTROL_SUFFIX), MAX_CONTROL_BYTES);
  if (const std::optional<ControlRecord> record = control ? read_control_record(*control) : std::nullopt) {
    if (record->done_end < record->total) kept.resume_at = record->done_end;
  }
  return kept;
}

void init_library() {
  static std::once_flag once;
  // aria2 keeps its process-wide state (TLS, DNS) until the process ends.
  std::call_once(once, [] { aria2::libraryInit(); });
}

class Engine {
 public:
  Engine() : thread_([this](std::stop_token stop) { loop(stop); }) {}
  ~Engine() {
    thread_.request_stop();
    thread_.join();
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void submit(Command command) {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(std::move(command));
    }
    wake_.notify_one();
  }

 private:
  void loop(std::stop_token stop);
  void apply(Command& command);
  void begin(Command& command);
  void probe_then_begin(Command& command);
  void refuse(const Command& command, int error);
  void fail(Transfer& t, std::int64_t completed, int error);
  // A finished file is the caller's to name: no transfer goes on from it.
  void hand_over(const std::string& local_file, const std::weak_ptr<Job::State>& owner);
  void complete_at_once(const Command& command, std::shared_ptr<WorkFolder> work, std::int64_t size);
  void restart(Transfer& t);
  void remove_files(const std::string& local_file);
  void keep_control_copy(Transfer& t, Clock::time_point now);
  static bool file_still_ours(Transfer& t, bool at_end);
  bool file_held(const std::string& local_file) const;
  bool claimed_by_another_job(const Command& start) const;
  void claim(const std::string& local_file, const std::weak_ptr<Job::State>& owner);
  void start_waiting();
  void observe();
  bool observe(Transfer& t);  // true when the transfer is over
  void end_session();
  // Publishes the files the session holds, when its transfers changed since last time.
  void publish_held();

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Command> commands_;

  // The engine thread's own.
  aria2::Session* session_ = nullptr;
  std::vector<Transfer> transfers_;
  bool held_changed_ = false;  // transfers_ gained or lost one since publish_held
  // Starts and removals, in the order they came, whose file is still held by a
  // transfer of the session (a stopping one, or, for a removal, one begun before it).
  std::vector<Command> waiting_;
  // The job each local file belongs to, from the moment a transfer of it begins until
  // it completes, its job cancels or goes away, or the file is removed. A paused or
  // failed transfer leaves the session, but its job comes back to the file (a resume,
  // a retry) and goes on from what is in it: no other job may write it meanwhile.
  std::map<std::string, std::weak_ptr<Job::State>> claims_;
  // The last whole control file seen of each local file: a full disk can leave the file
  // itself cut, and the transfer goes on from this copy once there is room again.
  std::map<std::string, std::string> control_copies_;
  std::list<Probing> probings_;

  std::jthread thread_;  // last: it starts once everything above exists
};

void Engine::loop(std::stop_token stop) {
  // A peer that hangs up must not end the process: the write fails instead.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  init_library();
  aria2::SessionConfig config;
  config.keepRunning = true;
  config.useSignalHandler = false;
  session_ = aria2::sessionNew(session_options(), config);
  while (!stop.stop_requested()) {
    std::deque<Command> batch;
    {
      std::unique_lock lock(mutex_);
      // With nothing in the session and nothing waiting to begin, aria2 has nothing
      // to do: sleep until told.
      if (transfers_.empty() && waiting_.empty()) wake_.wait(lock, stop, [this] { return !commands_.empty(); });
      // Once the end is asked for, what is queued stays for end_session to settle.
      if (stop.stop_requested()) break;
      batch.swap(commands_);
    }
    std::erase_if(probings_, [](const Probing& p) { return p.done->load(); });
    for (Command& command : batch) apply(command);
    start_waiting();
    if (transfers_.empty()) continue;
    aria2::run(session_, aria2::RUN_ONCE);
    observe();
    // A stopped transfer that has just left the session frees its file: aria2 has
    // closed it and written its control file. A start or removal waiting for that file
    // (a resume right after its pause, a deletion right after its cancel) happens now,
    // before the loop could go to sleep with it still waiting.
    start_waiting();
    publish_held();
  }
  end_session();
}

void Engine::apply(Command& command) {
  if (command.kind == Command::Kind::Stop) {
    if (command.release) {
      std::erase_if(claims_, [&](const auto& claim) {
        return same_job(claim.second, command.state) || claim.second.expired();
      });
    }
    std::erase_if(waiting_, [&](const Command& c) {
      return c.kind == Command::Kind::Start && c.handle == command.handle;
    });
    for (Probing& p : probings_) {
      if (p.handle == command.handle) p.thread.request_stop();
    }
    for (Transfer& t : transfers_) {
      if (t.handle == command.handle && !t.stopping) {
        t.stopping = true;
        aria2::removeDownload(session_, t.gid);
      }
    }
    return;
  }
  if (command.kind == Command::Kind::Start && claimed_by_another_job(command)) {
    refuse(command, ERROR_SAME_FILE);
    return;
  }
  // A removed file is nobody's: what is written there next begins afresh.
  if (command.kind == Command::Kind::RemoveFiles) {
    claims_.erase(command.params.local_file);
    control_copies_.erase(command.params.local_file);
  }
  // What came before for the same file goes first.
  const bool queued_behind = std::any_of(waiting_.begin(), waiting_.end(), [&](const Command& c) {
    return c.params.local_file == command.params.local_file;
  });
  if (queued_behind || file_held(command.params.local_file)) {
    waiting_.push_back(std::move(command));
  } else if (command.kind == Command::Kind::RemoveFiles) {
    remove_files(command.params.local_file);
  } else {
    begin(command);
  }
}

bool Engine::file_held(const std::string& local_file) const {
  return std::any_of(transfers_.begin(), transfers_.end(),
                     [&](const Transfer& t) { return t.local_file == local_file; });
}

bool Engine::claimed_by_another_job(const Command& start) const {
  // A job that still exists comes back to its file (a paused or failed transfer goes
  // on from it), and a transfer of another job that runs on would finish the file while
  // this one waited to begin, then this one would write it afresh over the finished
  // bytes. What is waited for instead is only a stopping transfer the file no longer
  // belongs to: the job's own earlier one, or one whose job cancelled or is gone.
  const std::string& file = start.params.local_file;
  const auto another = [&](const std::weak_ptr<Job::State>& owner) {
    return !same_job(owner, start.state) && !owner.expired();
  };
  const auto claim = claims_.find(file);
  const bool by_claim = claim != claims_.end() && another(claim->second);
  // A running transfer whose file was removed under it (it was not stopped first).
  const bool by_transfer = std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.local_file == file && !t.stopping && another(t.state);
  });
  // A start that waits for the file to be let go, and does not hold it yet.
  const bool by_waiting_start = std::any_of(waiting_.begin(), waiting_.end(), [&](const Command& c) {
    return c.kind == Command::Kind::Start && c.params.local_file == file && another(c.state);
  });
  return by_claim || by_transfer || by_waiting_start;
}

void Engine::claim(const std::string& local_file, const std::weak_ptr<Job::State>& owner) {
  // The claims of jobs that are gone are dropped on the way.
  std::erase_if(claims_, [](const auto& c) { return c.second.expired(); });
  claims_[local_file] = owner;
}

void Engine::refuse(const Command& command, int error) {
  if (const std::shared_ptr<Job::State> state = command.state.lock()) {
    std::lock_guard lock(state->mutex);
    if (state->handle == command.handle) state->ended = true;
  }
  post_event(command.state, command.handle, EVENT_ENDED, 0, 0, false);
  post_event(command.state, command.handle, EVENT_WORKER_FAILED, error, 0, true);
}

void Engine::start_waiting() {
  // In order: a start that begins holds its file again, so what waits behind it for
  // that file goes on waiting.
  for (std::size_t i = 0; i < waiting_.size();) {
    if (file_held(waiting_[i].params.local_file)) {
      ++i;
      continue;
    }
    Command command = std::move(waiting_[i]);
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    if (command.kind == Command::Kind::RemoveFiles) {
      remove_files(command.params.local_file);
    } else {
      begin(command);
    }
  }
}

void Engine::remove_files(const std::string& local_file) {
  control_copies_.erase(local_file);
  remove_partial_files_now(local_file);
}

void Engine::probe_then_begin(Command& command) {
  // The file is this job's while its source is asked about it.
  claim(command.params.local_file, command.state);
  // The version of what is there already, for the source to confirm.
  const std::optional<Kept> kept = kept_of(command.params.local_file);
  Probing& probing = probings_.emplace_back(
      Probing{command.handle, command.state, std::make_shared<std::atomic<bool>>(false), {}});
  probing.thread = std::jthread([this, command, kept, done = probing.done](std::stop_token stop) mutable {
    if (command.delay.count() > 0) win::wait_unless_stopped(stop, command.delay);
    if (!stop.stop_requested()) command.probe = probe_source(command.params, kept, stop);
    // Back to the queue: it begins (or waits for its file) in its turn.
    if (!stop.stop_requested()) submit(std::move(command));
    done->store(true);
    wake_.notify_one();
  });
}

void Engine::begin(Command& command) {
  {
    const std::shared_ptr<Job::State> state = command.state.lock();
    if (!state) return;
    std::lock_guard lock(state->mutex);
    if (state->handle != command.handle) return;  // stopped before it began
  }
  if (!command.probe) {
    probe_then_begin(command);
    return;
  }
  if (command.probe->outcome == Probe::Outcome::redirect_refused) {
    refuse(command, ERROR_REDIRECT_REFUSED);
    return;
  }
  // The source did not answer within the task's time-outs: aria2 would only wait
  // through them again.
  if (command.probe->outcome == Probe::Outcome::no_answer) {
    refuse(command, command.probe->error ? command.probe->error : ERROR_NETWORK);
    return;
  }
  if (command.restarts_left < 0) command.restarts_left = tries_of(command.params) - 1;
  const Params& p = command.params;
  // A relative name is taken from the working folder, which may be gone.
  int error = 0;
  std::shared_ptr<WorkFolder> work = WorkFolder::open(p.local_file, true, error);
  if (!work) {
    refuse(command, error);
    return;
  }
  forget_finished_file(p.local_file);
  const auto copy = control_copies_.find(p.local_file);
  const PartialStart start = prepare_partial_files(
      work->work(), work->name(), command.probe->validators,
      copy == control_copies_.end() ? std::nullopt : std::optional<std::string>(copy->second));
  if (!start.resume) control_copies_.erase(p.local_file);
  if (start.written_afresh) post_event(command.state, command.handle, EVENT_FILE_EXISTS, 0, 0, false);
  if (start.complete) {
    complete_at_once(command, std::move(work), start.validators->size);
    return;
  }

  const Params sent = as_sent(p, *command.probe);
  Route route;
  if (start.validators) route.if_range = if_range_value(*start.validators);
  route.one_try = !start.validators;
  // An FTP server cannot redirect; an HTTP transfer does not begin without its trap.
  const bool http = !text::ascii_istarts_with(sent.url, "ftp://");
  RedirectTrap trap;
  if (http) route.ftp_trap = trap.proxy_url();
  const std::optional<aria2::KeyVals> options = transfer_options(sent, work->library_path(), route);
  aria2::A2Gid gid = 0;
  if (!options || (http && route.ftp_trap.empty()) || aria2::addUri(session_, &gid, {engine_url(sent)}, *options) != 0) {
    refuse(command, ERROR_UNKNOWN);
    return;
  }
  // aria2 takes up a new download only after its next event poll, which, with nothing
  // else to wait on, sleeps a whole second. Pausing and unpausing the download while it
  // still waits changes nothing of it but makes that poll return at once.
  aria2::pauseDownload(session_, gid);
  aria2::unpauseDownload(session_, gid);
  claim(p.local_file, command.state);
  Transfer t;
  t.handle = command.handle;
  t.gid = gid;
  t.local_file = p.local_file;
  t.work = std::move(work);
  t.unanswered = command.probe->error;
  t.state = command.state;
  // Bytes found on disk are not received: counting starts once aria2 has read the
  // control file, which it does when it learns the size.
  t.counting = !start.resume;
  t.stall_limit = std::chrono::milliseconds(std::max(p.stall_timeout_ms, 1000)) * STALLS_BEFORE_GIVING_UP;
  t.trap = std::move(trap);
  t.one_try = route.one_try;
  t.again = command;
  transfers_.push_back(std::move(t));
  held_changed_ = true;
}

void Engine::observe() {
  if (std::erase_if(transfers_, [this](Transfer& t) { return observe(t); }) > 0) held_changed_ = true;
}

bool Engine::observe(Transfer& t) {
  aria2::DownloadHandle* h = aria2::getDownloadHandle(session_, t.gid);
  if (!h) return true;
  const aria2::DownloadStatus status = h->getStatus();
  const std::int64_t total = h->getTotalLength();
  const std::int64_t completed = h->getCompletedLength();
  const int connections = h->getConnections();
  const int error = h->getErrorCode();
  aria2::deleteDownloadHandle(h);

  const bool over = status == aria2::DOWNLOAD_COMPLETE || status == aria2::DOWNLOAD_ERROR ||
                    status == aria2::DOWNLOAD_REMOVED;
  if (t.stopping) return over;
  // A try without a validator that failed is begun again afresh: the job goes on.
  const bool again = over && status == aria2::DOWNLOAD_ERROR && t.one_try && t.again.restarts_left > 0 &&
                     worth_retrying(error);

  std::shared_ptr<Job::State> state = t.state.lock();
  if (state) {
    std::lock_guard lock(state->mutex);
    if (state->handle != t.handle) {
      state.reset();
    } else {
      if (!t.counting && total > 0) {
        t.counting = true;
        t.last_completed = completed;
      }
      if (t.counting && completed > t.last_completed) state->received += completed - t.last_completed;
      if (t.counting) t.last_completed = completed;
      state->total = total;
      state->completed = completed;
      if (over && !again) state->ended = true;
    }
  }
  if (!state) {
    // The job has forgotten this transfer without stopping it (it is gone).
    t.stopping = true;
    if (!over) aria2::removeDownload(session_, t.gid);
    return over;
  }

  if (total > 0 && !t.size_reported) {
    t.size_reported = true;
    post_event(t.state, t.handle, EVENT_SIZE_KNOWN, total, 0, false);
  }
  if (status == aria2::DOWNLOAD_ACTIVE && connections > t.last_connections) {
    post_event(t.state, t.handle, EVENT_SEGMENT, connections, 0, false);
  }
  t.last_connections = connections;

  const bool complete = status == aria2::DOWNLOAD_COMPLETE;
  if (t.trap.sprung()) {
    // Redirected elsewhere than the probe was: to SFTP, or to an FTP server it did not
    // look at. Nothing went there; nothing more goes anywhere.
    fail(t, completed, ERROR_REDIRECT_REFUSED);
    return over;
  }
  if (!file_still_ours(t, complete)) {
    // aria2 opens its file by name: what it wrote went through a link planted there
    // before it opened it, or the file was swapped under it. Nothing more goes there,
    // and nothing of it is taken for the download.
    fail(t, completed, ERROR_UNSAFE_FILE);
    return over;
  }
  if (complete) {
    // A size that no header announced is known at the end.
    if (!t.size_reported) post_event(t.state, t.handle, EVENT_SIZE_KNOWN, completed, 0, false);
    hand_over(t.local_file, t.state);
    // A file something outside cut or grew while aria2 wrote it, or one short of pieces
    // counted done that never reached it, is no finished file.
    struct stat file {};
    const std::int64_t size = total > 0 ? total : completed;
    if (::fstatat(t.work->work(), t.work->name().c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || file.st_size != size) {
      ::unlinkat(t.work->work(), (t.work->name() + std::string(VALIDATORS_SUFFIX)).c_str(), 0);
      fail(t, completed, ERROR_INCOMPLETE_FILE);
      return true;
    }
    // Until the file has its final name its validators say it is whole: a move cut short
    // (the program ended while it copied the file onto another disk) is done by the next
    // start of the same download, without fetching the file again.
    mark_complete(t.work->work(), t.work->name(), size);
    keep_finished(t.local_file, t.work);
    post_event(t.state, t.handle, EVENT_ENDED, completed, 1, true);
    return true;
  }
  if (again) {
    restart(t);
    return true;
  }
  if (over) {
    post_event(t.state, t.handle, EVENT_ENDED, completed, 0, false);
    post_event(t.state, t.handle, EVENT_WORKER_FAILED, error == ERROR_UNKNOWN && t.unanswered ? t.unanswered : error, 0,
               true);
    return true;
  }

  const Clock::time_point now = Clock::now();
  keep_control_copy(t, now);
  if (total + completed != t.progress_mark) {
    t.progress_mark = total + completed;
    t.progress_at = now;
  } else if (now - t.progress_at > t.stall_limit) {
    // The source has not moved through several time-outs: it is taken for dead.
    fail(t, completed, ERROR_TIME_OUT);
  }
  return false;
}

bool Engine::file_still_ours(Transfer& t, bool at_end) {
  // Once aria2 has opened it, it writes through its descriptor: the name is looked at
  // again only at the end, before the file is handed over.
  if (t.identity && !at_end) return true;
  const std::optional<FileIdentity> now = own_regular_file(t.work->work(), t.work->name());
  if (t.identity) return now == t.identity;
  if (now) {
    t.identity = now;
    return true;
  }
  // aria2 makes the file with its first bytes; until then nothing may be there.
  return !at_end && !entry_exists(t.work->work(), t.work->name());
}

void Engine::fail(Transfer& t, std::int64_t completed, int error) {
  t.stopping = true;
  aria2::removeDownload(session_, t.gid, true);
  if (const std::shared_ptr<Job::State> state = t.state.lock()) {
    std::lock_guard lock(state->mutex);
    if (state->handle == t.handle) state->ended = true;
  }
  post_event(t.state, t.handle, EVENT_ENDED, completed, 0, false);
  post_event(t.state, t.handle, EVENT_WORKER_FAILED, error, 0, true);
}

void Engine::hand_over(const std::string& local_file, const std::weak_ptr<Job::State>& owner) {
  if (const auto claim = claims_.find(local_file); claim != claims_.end() && same_job(claim->second, owner)) {
    claims_.erase(claim);
  }
  control_copies_.erase(local_file);
}

void Engine::complete_at_once(const Command& command, std::shared_ptr<WorkFolder> work, std::int64_t size) {
  // The file is whole already, as at the end of a transfer.
  hand_over(command.params.local_file, command.state);
  if (const std::shared_ptr<Job::State> state = command.state.lock()) {
    std::lock_guard lock(state->mutex);
    if (state->handle == command.handle) {
      state->total = size;
      state->completed = size;
      state->ended = true;
    }
  }
  keep_finished(command.params.local_file, std::move(work));
  post_event(command.state, command.handle, EVENT_SIZE_KNOWN, size, 0, false);
  post_event(command.state, command.handle, EVENT_ENDED, size, 1, true);
}

void Engine::restart(Transfer& t) {
  // aria2 has let go of the file (the download is over). What is in it may be of a
  // version the source no longer serves: the next try fetches the whole file afresh.
  remove_partial_files_at(t.work->work(), t.work->name());
  if (const std::shared_ptr<Job::State> state = t.state.lock()) {
    std::lock_guard lock(state->mutex);
    if (state->handle == t.handle) state->completed = 0;
  }
  Command again = std::move(t.again);
  again.probe.reset();
  --again.restarts_left;
  again.delay = std::chrono::milliseconds(std::max(again.params.retry_wait_ms, 0));
  probe_then_begin(again);
}

void Engine::keep_control_copy(Transfer& t, Clock::time_point now) {
  if (now - t.control_copied_at < CONTROL_COPY_INTERVAL) return;
  t.control_copied_at = now;
  std::optional<std::string> bytes =
      read_own_file(t.work->work(), t.work->name() + std::string(CONTROL_SUFFIX), MAX_CONTROL_BYTES);
  if (bytes && read_control_record(*bytes)) control_copies_[t.local_file] = std::move(*bytes);
}

void Engine::end_session() {
  // Every job forgets its transfer, begun or not.
  const auto forget = [](const std::weak_ptr<Job::State>& weak, int handle) {
    if (const std::shared_ptr<Job::State> state = weak.lock()) {
      std::lock_guard lock(state->mutex);
      if (state->handle == handle) state->clear();
    }
  };
  // Files asked to go, whose removal has not happened yet: they go once the session
  // has let go of every file. Starts are dropped.
  std::vector<std::string> removals;
  const auto take = [&](const Command& c) {
    if (c.kind == Command::Kind::RemoveFiles) {
      removals.push_back(c.params.local_file);
    } else {
      forget(c.state, c.handle);
    }
  };
  // Sources still being asked are left unasked (their starts are dropped), before the
  // queue is looked at: a probe that ends meanwhile may still put its start there.
  for (Probing& p : probings_) p.thread.request_stop();
  for (const Probing& p : probings_) forget(p.state, p.handle);
  probings_.clear();
  {
    std::lock_guard lock(mutex_);
    for (const Command& c : waiting_) take(c);
    for (const Command& c : commands_) take(c);
    commands_.clear();
  }
  for (const Transfer& t : transfers_) forget(t.state, t.handle);
  // An orderly halt writes every control file; one that takes too long is forced.
  aria2::shutdown(session_, false);
  const Clock::time_point give_up = Clock::now() + ORDERLY_END;
  bool forced = false;
  while (aria2::run(session_, aria2::RUN_ONCE) == 1) {
    if (!forced && Clock::now() > give_up) {
      aria2::shutdown(session_, true);
      forced = true;
    }
  }
  aria2::sessionFinal(session_);
  session_ = nullptr;
  transfers_.clear();
  held_changed_ = true;
  publish_held();
  waiting_.clear();
  claims_.clear();
  for (const std::string& file : removals) remove_partial_files_now(file);
}

std::mutex g_held_mutex;
// The local files of the transfers in the session, as of the end of its last step.
std::multiset<std::string> g_held;

void Engine::publish_held() {
  if (!held_changed_) return;
  held_changed_ = false;
  std::lock_guard lock(g_held_mutex);
  g_held.clear();
  for (const Transfer& t : transfers_) g_held.insert(t.local_file);
}

std::mutex g_engine_mutex;
std::unique_ptr<Engine> g_engine;

}  // namespace

void start(int handle, const Params& params, std::weak_ptr<Job::State> state) {
  std::lock_guard lock(g_engine_mutex);
  if (!g_engine) g_engine = std::make_unique<Engine>();
  g_engine->submit(Command{Command::Kind::Start, handle, params, std::move(state), false, {}});
}

void stop(int handle, bool release, std::weak_ptr<Job::State> state) {
  std::lock_guard lock(g_engine_mutex);
  if (g_engine) g_engine->submit(Command{Command::Kind::Stop, handle, {}, std::move(state), release, {}});
}

void remove_files(const std::string& local_file) {
  std::lock_guard lock(g_engine_mutex);
  if (!g_engine) {
    // No session holds any file.
    remove_partial_files_now(local_file);
    return;
  }
  Command command{Command::Kind::RemoveFiles, -1, {}, {}, false, {}};
  command.params.local_file = local_file;
  g_engine->submit(std::move(command));
}

bool holds(const std::string& local_file) {
  std::lock_guard lock(g_held_mutex);
  return g_held.contains(local_file);
}

void shut_down() {
  // The lock is held until the thread has ended: aria2 allows one session at a time, so
  // a start on another thread waits for the old session's end before making a new one.
  std::lock_guard lock(g_engine_mutex);
  g_engine.reset();
  // Nor the folders of finished files waiting for their names: a drive can be unmounted.
  forget_all_finished();
}

}  // namespace transfer::engine
