// The transfer engine against loopback HTTP and FTP servers the tests start.
#include "platform/transfer/transfer.h"

#include "support/child_process.h"
#include "support/counting_listener.h"
#include "transfer_fixture.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace transfer {
namespace {

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// The loopback FTP server (tests/support/ftp_server.py) serving `folder`.
class FtpServer {
 public:
  explicit FtpServer(const fs::path& folder)
      : process_({"/usr/bin/python3", ZUVO_FTP_SERVER_SCRIPT, folder.string()}, {}, true) {
    port_ = std::atoi(process_.read_line(20s).value_or("0").c_str());
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(port_) + path; }
  // The logins tried since the last call, "USER PASSWORD" each, as the clients sent them.
  std::vector<std::string> logins() {
    std::vector<std::string> out;
    while (const std::optional<std::string> line = process_.read_line(500ms)) {
      if (line->starts_with("login ")) out.push_back(line->substr(6));
    }
    return out;
  }

 private:
  test_support::ChildProcess process_;
  int port_ = 0;
};

// ---- Whole downloads ------------------------------------------------------------------

TEST_F(TransferTest, HttpDownloadInSegmentsIsByteExact) {
  const std::int64_t size = 8 * MIB + 12345;
  Events events;
  Params p = params_for(data_url(size, 7, "segments"), "song.mp3.tmp", events);
  p.connections = 4;
  Job job;
  ASSERT_TRUE(job.start(p));
  const int handle = job.task_handle();
  EXPECT_GT(handle, 0);
  EXPECT_FALSE(job.start(p)) << "one transfer at a time";
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));

  expect_completed(events, size);
  for (const Received& r : events.list) EXPECT_EQ(r.handle, handle);
  EXPECT_GE(events.count(EVENT_SEGMENT), 1);
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 7));
  EXPECT_FALSE(fs::exists(p.local_file + ".aria2"));
  // Several segments were asked for at once, each from its own offset.
  int segments = 0;
  for (const std::string& r : ranges("segments")) segments += range_start(r) > 0;
  EXPECT_GE(segments, 2);
  // The transfer is over: the job has none any more.
  EXPECT_EQ(job.task_handle(), -1);
  EXPECT_EQ(job.bytes_done(), 0);
}

TEST_F(TransferTest, FtpDownloadInSegmentsIsByteExact) {
  const fs::path served = dir / "served";
  fs::create_directory(served);
  std::string bytes(6 * MIB + 777, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  write_file(served / "tune.mp3", bytes);
  const std::string expected = sha256_of(served / "tune.mp3");
  FtpServer ftp(served);
  ASSERT_GT(ftp.port(), 0);

  struct Login {
    std::string user, password;
  };
  for (const Login& login : {Login{"anonymous", "zuvo@localhost"}, Login{"user", "secret"}}) {
    SCOPED_TRACE(login.user);
    Events events;
    Params p = params_for("ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/tune.mp3", login.user + ".tmp", events);
    p.user = login.user;
    p.password = login.password;
    p.connections = 4;
    Job job;
    ASSERT_TRUE(job.start(p));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    expect_completed(events, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(sha256_of(p.local_file), expected);
  }

  // A wrong password fails the transfer.
  Events events;
  Params p = params_for("ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/tune.mp3", "wrong.tmp", events);
  p.user = "user";
  p.password = "not it";
  p.max_retries = 1;
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  EXPECT_EQ(events.count(EVENT_WORKER_FAILED), 1);
}

TEST_F(TransferTest, StaleFileWithoutControlFileIsWrittenAfresh) {
  const std::int64_t size = 300000;
  Events events;
  Params p = params_for(data_url(size, 3, "stale"), "stale.tmp", events);
  // Longer than the download, and not a part of it.
  write_file(p.local_file, std::string(2 * MIB, 'x'));
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  ASSERT_GE(events.list.size(), 1u);
  EXPECT_EQ(events.list.front().event, EVENT_FILE_EXISTS);
  expect_completed(events, size);
  EXPECT_EQ(fs::file_size(p.local_file), static_cast<std::uintmax_t>(size));
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 3));
}

// ---- Stopping and going on -------------------------------------------------------------

TEST_F(TransferTest, PauseThenResumeGivesTheSameBytesAndAsksForTheRest) {
  // The longest name a download's file gets ("name (9999).ext.tmp") still leaves room
  // for its control file, which aria2 saves through "….aria2__temp": without one the
  // resumed transfer would start from zero.
  const std::string longest = repeat("歌", 76) + " (9999).mp3.tmp";
  ASSERT_EQ(longest.size() + std::string_view(".aria2__temp").size(), 255u);
  struct Case {
    std::string key, name;
  };
  for (const Case& c : {Case{"pause", "paused.tmp"}, Case{"pause-long", longest}}) {
    SCOPED_TRACE(c.key);
    const std::int64_t size = 4 * MIB;
    Events events;
    Params p = params_for(data_url(size, 11, c.key, "&rate=2097152"), c.name, events);
    Job job;
    std::string resume_data = "left over";
    EXPECT_FALSE(job.pause(resume_data)) << "nothing runs yet";
    ASSERT_TRUE(job.start(p));
    const int first_handle = job.task_handle();
    ASSERT_TRUE(eventually([&] { return job.bytes_done() > MIB; }, 60s));
    const std::int64_t paused_at = job.bytes_done();

    ASSERT_TRUE(job.pause(resume_data));
    EXPECT_FALSE(resume_data.empty());
    EXPECT_EQ(job.bytes_done(), 0);
    EXPECT_EQ(job.task_handle(), -1);
    EXPECT_FALSE(job.pause(resume_data)) << "paused already";
    // The file and its control file stay.
    ASSERT_TRUE(eventually([&] { return fs::exists(p.local_file) && fs::exists(p.local_file + ".aria2"); }));

    EXPECT_FALSE(job.resume(p, "")) << "no resume data";
    ASSERT_TRUE(job.resume(p, resume_data));
    const int second_handle = job.task_handle();
    EXPECT_NE(second_handle, first_handle);
    // What was on disk already is no network traffic.
    std::int64_t received = 0;
    ASSERT_TRUE(eventually([&] {
      received += job.bytes_since_last_query();
      return job.bytes_done() > paused_at + MIB / 2;
    }, 60s));
    received += job.bytes_since_last_query();
    EXPECT_LE(received, job.bytes_done() - paused_at / 2);
    EXPECT_GT(received, 0);

    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    // Nothing came of the paused transfer after its pause (no end, no failure).
    for (const Received& r : events.list) {
      if (r.handle == first_handle) {
        EXPECT_TRUE(r.event == EVENT_SIZE_KNOWN || r.event == EVENT_SEGMENT) << r.event;
      }
    }
    EXPECT_EQ(events.list.back().handle, second_handle);
    expect_completed(events, size);
    EXPECT_EQ(sha256_of(p.local_file), digest(size, 11));
    // The resumed transfer asked only for the rest.
    const std::vector<std::string> asked = ranges(c.key);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_GE(range_start(asked.back()), MIB);
  }
}

TEST_F(TransferTest, DroppedConnectionIsResumed) {
  const std::int64_t size = 5 * MIB;
  const std::int64_t cut = 3 * MIB + 100;
  Events events;
  Params p = params_for(data_url(size, 5, "cut", "&cut=" + std::to_string(cut)), "cut.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  expect_completed(events, size);
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 5));
  bool resumed = false;
  for (const std::string& r : ranges("cut")) resumed = resumed || (range_start(r) > 0 && range_start(r) <= cut);
  EXPECT_TRUE(resumed);
}

TEST_F(TransferTest, KilledProcessLeavesItsFilesAndANewJobResumes) {
  const std::int64_t size = 6 * MIB;
  const std::string file = (dir / "killed.tmp").string();
  {
    test_support::ChildProcess helper({TRANSFER_KILL_HELPER, data_url(size, 9, "kill", "&rate=1048576"), file}, {},
                                      true);
    // Far enough, with the control file written, then killed mid-way.
    bool far_enough = false;
    while (!far_enough) {
      const std::optional<std::string> line = helper.read_line(30s);
      ASSERT_TRUE(line.has_value());
      far_enough = std::atoll(line->c_str()) > 2 * MIB && fs::exists(file + ".aria2");
    }
    kill(helper.pid(), SIGKILL);
    ASSERT_TRUE(helper.wait_exit(10s).has_value());
  }
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(file + ".aria2"));
  const std::size_t asked_before = ranges("kill").size();

  Events events;
  Params p = params_for(data_url(size, 9, "kill"), "killed.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 0);
  expect_completed(events, size);
  EXPECT_EQ(sha256_of(file), digest(size, 9));
  const std::vector<std::string> asked = ranges("kill");
  bool resumed = false;
  for (std::size_t i = asked_before; i < asked.size(); ++i) resumed = resumed || range_start(asked[i]) > MIB;
  EXPECT_TRUE(resumed);
}

TEST_F(TransferTest, ShutDownKeepsTheFilesAndTheNextStartResumes) {
  const std::int64_t size = 3 * MIB;
  Events events;
  Params p = params_for(data_url(size, 13, "shut", "&rate=1048576"), "shut.tmp", events);
  auto job = std::make_unique<Job>();
  ASSERT_TRUE(job->start(p));
  ASSERT_TRUE(eventually([&] { return job->bytes_done() > MIB; }, 60s));
  shut_down();
  EXPECT_EQ(job->task_handle(), -1);
  EXPECT_EQ(job->bytes_done(), 0);
  EXPECT_TRUE(fs::exists(p.local_file));
  EXPECT_TRUE(fs::exists(p.local_file + ".aria2"));

  job = std::make_unique<Job>();
  p.url = data_url(size, 13, "shut");
  ASSERT_TRUE(job->start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  EXPECT_EQ(events.list.back().event, EVENT_ENDED);
  EXPECT_EQ(events.list.back().second_value, 1);
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 13));
  EXPECT_GE(range_start(ranges("shut").back()), MIB);
}

TEST_F(TransferTest, PartialFilesOfAStoppedTransferAreRemovedOnceItHasLetGo) {
  // A stop only reaches the engine later; the transfer then writes its control file once
  // more. Removing right after cancel() or pause() must still leave nothing behind.
  const std::int64_t size = 4 * MIB;
  for (const bool pause : {false, true}) {
    const std::string how = pause ? "paused" : "cancelled";
    SCOPED_TRACE(how);
    Events events;
    const Params removed = params_for(data_url(size, 23, how + "-removed", "&rate=1048576"), how + "-a.tmp", events);
    const Params again = params_for(data_url(size, 29, how + "-again", "&rate=1048576"), how + "-b.tmp", events);
    Job removed_job, again_job;
    ASSERT_TRUE(removed_job.start(removed));
    ASSERT_TRUE(again_job.start(again));
    const auto under_way = [](const Job& job, const Params& p) {
      return job.bytes_done() > MIB / 4 && fs::exists(p.local_file + ".aria2");
    };
    ASSERT_TRUE(eventually([&] { return under_way(removed_job, removed) && under_way(again_job, again); }, 60s));
    const auto stop = [&](Job& job) {
      std::string resume_data;
      if (pause) return job.pause(resume_data);
      job.cancel();
      return true;
    };
    ASSERT_TRUE(stop(removed_job));
    ASSERT_TRUE(stop(again_job));
    remove_partial_files(removed.local_file);
    remove_partial_files(again.local_file);

    // A start of the same file asked for after the removal begins afresh, from other
    // bytes: had anything of the old transfer stayed, it would continue from them.
    Events fresh_events;
    const Params fresh = params_for(data_url(size, 31, how + "-fresh"), how + "-b.tmp", fresh_events);
    ASSERT_TRUE(again_job.start(fresh));
    ASSERT_TRUE(eventually([&] { return fresh_events.over(); }, 60s));
    expect_completed(fresh_events, size);
    EXPECT_EQ(fresh_events.count(EVENT_FILE_EXISTS), 0);
    EXPECT_EQ(sha256_of(fresh.local_file), digest(size, 31));
    for (const std::string& r : ranges(how + "-fresh")) EXPECT_LE(range_start(r), 0) << r;

    // Once the engine has ended, every transfer has let go: nothing of the removed
    // transfer is left.
    shut_down();
    EXPECT_FALSE(fs::exists(removed.local_file));
    EXPECT_FALSE(fs::exists(removed.local_file + ".aria2"));
    EXPECT_TRUE(fs::exists(fresh.local_file));
  }

  // With no engine running the files go at once; nothing else of the folder does.
  const fs::path left = dir / "left.tmp";
  write_file(left, "partial");
  write_file(dir / "left.tmp.aria2", "control");
  write_file(dir / "left", "the user's");
  remove_partial_files(left.string());
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(fs::exists(dir / "left.tmp.aria2"));
  EXPECT_TRUE(fs::exists(dir / "left"));
}

// ---- Failures --------------------------------------------------------------------------

TEST_F(TransferTest, UnreachableSourcesFailForGood) {
  const zuvo_test::CountingListener silent("127.0.0.1");
  struct Case {
    std::string name, url;
  };
  const std::vector<Case> cases = {
      {"not found", server.url("/status?code=404")},
      {"refused", "http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/song.mp3"},
      {"never answers", silent.url()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Events events;
    Params p = params_for(c.url, "failed.tmp", events);
    p.connect_timeout_ms = p.receive_timeout_ms = p.stall_timeout_ms = 1000;
    p.max_retries = 1;
    Job job;
    ASSERT_TRUE(job.start(p));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    EXPECT_EQ(events.count(EVENT_WORKER_FAILED), 1);
    EXPECT_EQ(events.list.back().event, EVENT_WORKER_FAILED);
    EXPECT_NE(events.list.back().value, 0) << "the engine's error code";
    for (const Received& r : events.list) {
      EXPECT_FALSE(r.event == EVENT_ENDED && r.second_value == 1);
      EXPECT_TRUE(r.on_ui_thread);
    }
    EXPECT_EQ(job.task_handle(), -1);
    std::string unused;
    EXPECT_FALSE(job.pause(unused));
  }
}

TEST_F(TransferTest, ShutDownReturnsWhileSourcesAreDead) {
  // Time-outs far beyond a test's life: only the engine's own bound on its end can let
  // shut_down() return.
  const auto patient = [](Params p) {
    p.connect_timeout_ms = p.receive_timeout_ms = p.stall_timeout_ms = 600000;
    return p;
  };
  const zuvo_test::CountingListener silent("127.0.0.1");
  Events silent_events;
  Job never_answered;
  ASSERT_TRUE(never_answered.start(patient(params_for(silent.url(), "silent.tmp", silent_events))));

  const std::int64_t stall = 1536 * 1024;
  Events stalled_events;
  const Params stalled_params =
      patient(params_for(data_url(4 * MIB, 19, "stall", "&stall=" + std::to_string(stall)), "stalled.tmp",
                         stalled_events));
  Job stalled;
  ASSERT_TRUE(stalled.start(stalled_params));

  ASSERT_TRUE(eventually([&] { return silent.connections() > 0 && stalled.bytes_done() == stall; }, 60s));
  shut_down();
  EXPECT_EQ(never_answered.task_handle(), -1);
  EXPECT_EQ(stalled.task_handle(), -1);
  EXPECT_FALSE(silent_events.over());
  EXPECT_FALSE(stalled_events.over());
  // The half-done file stays, ready to be continued.
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(stalled_params.local_file)), stall);
  EXPECT_TRUE(fs::exists(stalled_params.local_file + ".aria2"));
}

TEST_F(TransferTest, JobReleasedFromItsOwnFailureEvent) {
  auto job = std::make_unique<Job>();
  int calls = 0;
  Params p;
  p.url = server.url("/status?code=404");
  p.local_file = (dir / "gone.tmp").string();
  p.callback = [&](int event, std::intptr_t, std::int64_t, std::int64_t, int) {
    ++calls;
    if (event == EVENT_WORKER_FAILED) job.reset();
    return 0;
  };
  ASSERT_TRUE(job->start(p));
  ASSERT_TRUE(eventually([&] { return job == nullptr; }, 60s));
  EXPECT_GE(calls, 1);
}

TEST_F(TransferTest, OnlyHttpHttpsAndFtpAddressesAreTaken) {
  struct Case {
    const char* url;
    bool supported;
  };
  const Case cases[] = {
      {"http://example.com/a.mp3", true},
      {"HTTPS://example.com", true},
      {"ftp://user:pass@127.0.0.1:2121/dir/a.mp3", true},
      {"http://[::1]:8080/a", true},
      {"http://例子.中国/歌.mp3", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"sftp://host/a", false},
      {"http://", false},
      {"http:///path", false},
      {"http://user@/x", false},
      {"http://host/a b.mp3", false},
      {"http://host/a\r\nX-Injected: 1", false},
      {"http//host/a", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_supported_url(c.url), c.supported) << c.url;

  // What the engine is given: unsafe bytes encoded, escapes kept.
  const struct {
    const char* url;
    std::optional<std::string> sent;
  } sent[] = {
      {"http://host/a b.mp3", "http://host/a%20b.mp3"},
      {"http://host/a%20b.mp3", "http://host/a%20b.mp3"},
      {"ftp://host/歌 1.mp3", "ftp://host/%E6%AD%8C%201.mp3"},
      {"http://host/100%.mp3", "http://host/100%25.mp3"},
      {"http://host/a\r\nX-Injected: 1", "http://host/a%0D%0AX-Injected:%201"},
      {"file:///etc/pass wd", std::nullopt},
      {"http:///a b", std::nullopt},
  };
  for (const auto& c : sent) EXPECT_EQ(network_url(c.url), c.sent) << c.url;

  Events events;
  Job job;
  EXPECT_FALSE(job.start(params_for("file:///etc/passwd", "file.tmp", events)));
  EXPECT_FALSE(job.start(params_for("data:text/plain,hello", "data.tmp", events)));
  Params no_file = params_for(server.url("/transfer/data"), "x", events);
  no_file.local_file.clear();
  EXPECT_FALSE(job.start(no_file));
  EXPECT_EQ(job.task_handle(), -1);
  EXPECT_FALSE(job.resume(params_for("file:///etc/passwd", "file.tmp", events), "data"));
}

// ---- Sizes and lifetimes ---------------------------------------------------------------

TEST_F(TransferTest, SizeBeyondFourGibibytesIsReportedExactly) {
  const std::int64_t size = 5LL * 1024 * 1024 * 1024 + 1;
  Events events;
  Params p = params_for(server.url("/transfer/huge?bytes=" + std::to_string(size)), "huge.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.count(EVENT_SIZE_KNOWN) > 0; }, 60s));
  EXPECT_EQ(events.first(EVENT_SIZE_KNOWN)->value, size);
  job.cancel();
  EXPECT_EQ(job.task_handle(), -1);
  // Nothing was set aside on disk for the announced size.
  shut_down();
  ASSERT_TRUE(fs::exists(p.local_file));
  EXPECT_LT(fs::file_size(p.local_file), static_cast<std::uintmax_t>(64 * MIB));
}

TEST_F(TransferTest, NoCallbackAfterCancelOrDestruction) {
  // The events of a finished transfer wait in the UI thread's queue; the job goes away
  // before they are delivered. Kept, the same job receives them.
  enum class Then { Cancel, Destroy, Keep };
  for (const Then then : {Then::Cancel, Then::Destroy, Then::Keep}) {
    const std::string name = then == Then::Cancel ? "cancel" : then == Then::Destroy ? "destroy" : "keep";
    SCOPED_TRACE(name);
    int calls = 0;
    Params p;
    p.url = data_url(200000, 17, "late-" + name);
    p.local_file = (dir / (name + ".tmp")).string();
    p.callback = [&](int, std::intptr_t, std::int64_t, std::int64_t, int) { return ++calls; };
    auto job = std::make_unique<Job>();
    ASSERT_TRUE(job->start(p));
    // Waited for on another thread, so that the UI thread serves nothing meanwhile.
    const auto off_the_ui_thread = [](const std::function<bool()>& done) {
      return std::async(std::launch::async, [&] { return eventually(done, 60s); }).get();
    };
    // Every byte is on disk. The engine removes the file only once the transfer has
    // left its session, which it does after handing its last event to the UI thread.
    ASSERT_TRUE(off_the_ui_thread([&] {
      std::error_code ec;
      return fs::file_size(p.local_file, ec) == 200000u;
    }));
    remove_partial_files(p.local_file);
    ASSERT_TRUE(off_the_ui_thread([&] { return !fs::exists(p.local_file); }));
    EXPECT_EQ(calls, 0);
    if (then == Then::Cancel) job->cancel();
    if (then != Then::Keep) job.reset();
    win::pump_messages();
    if (then == Then::Keep) {
      EXPECT_GE(calls, 2) << "the size and the end";
    } else {
      EXPECT_EQ(calls, 0);
    }
  }
}

// ---- One file, one job -----------------------------------------------------------------

TEST_F(TransferTest, AFileAnotherJobHoldsIsRefusedThroughItsPausesUntilItFinishes) {
  // The first job's sources go silent (at `stall`, then at `later_stall`): it cannot
  // finish by itself until it is given a source that does not.
  const std::int64_t size = 3 * MIB;
  const std::int64_t stall = MIB;
  const std::int64_t later_stall = 2 * MIB;
  Events first_events;
  Params first = params_for(data_url(size, 37, "held", "&stall=" + std::to_string(stall)), "x.mp3.tmp",
                            first_events);
  Job first_job;
  ASSERT_TRUE(first_job.start(first));
  ASSERT_TRUE(eventually([&] { return first_job.bytes_done() == stall; }, 60s));

  // Another job's start of the same file: refused, and the first job's file is left alone.
  Job second_job;
  const auto expect_refused = [&] {
    Events events;
    ASSERT_TRUE(second_job.start(params_for(data_url(size, 41, "intruder"), "x.mp3.tmp", events)));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    ASSERT_EQ(events.list.size(), 2u);
    EXPECT_EQ(events.list[0].event, EVENT_ENDED);
    EXPECT_EQ(events.list[0].value, 0);
    EXPECT_EQ(events.list[0].second_value, 0);
    EXPECT_EQ(events.list[1].event, EVENT_WORKER_FAILED);
    EXPECT_EQ(events.list[1].value, 11) << "aria2's code for a file another download writes";
    EXPECT_EQ(second_job.task_handle(), -1);
    EXPECT_FALSE(first_events.over());
  };
  {
    SCOPED_TRACE("while the first job's transfer runs");
    expect_refused();
  }
  std::string resume_data;
  {
    // Asked for right after the pause: the resume waits for the paused transfer to let
    // go of the file, and the other job's start comes while it waits.
    SCOPED_TRACE("while the first job's resume waits for its own stopping transfer");
    ASSERT_TRUE(first_job.pause(resume_data));
    first.url = data_url(size, 37, "held-again", "&stall=" + std::to_string(later_stall));
    ASSERT_TRUE(first_job.resume(first, resume_data));
    expect_refused();
    ASSERT_TRUE(eventually([&] { return first_job.bytes_done() == later_stall; }, 60s));
  }
  {
    // Paused, its transfer has closed its connection and left the engine's session;
    // the job may still come back to its file.
    SCOPED_TRACE("while the first job is paused and its transfer has let go");
    ASSERT_TRUE(first_job.pause(resume_data));
    ASSERT_TRUE(eventually([&] { return all_closed("held-again"); }, 60s));
    expect_refused();
  }
  EXPECT_TRUE(ranges("intruder").empty());

  // The first job goes on from its own bytes.
  first.url = data_url(size, 37, "held-last");
  ASSERT_TRUE(first_job.resume(first, resume_data));
  ASSERT_TRUE(eventually([&] { return first_events.over(); }, 60s));
  expect_completed(first_events, size);
  EXPECT_EQ(sha256_of(first.local_file), digest(size, 37));
  ASSERT_FALSE(ranges("held-last").empty());
  EXPECT_GE(range_start(ranges("held-last").back()), later_stall);
}

TEST_F(TransferTest, AFileIsFreeOnceItsJobCancelsOrIsGoneOrTheFileIsRemoved) {
  // The first job stops at `stall` (its source goes silent), running or paused with its
  // transfer gone from the session; then it lets go of the file. Another job's start of
  // the file then begins (once a stopping transfer has let go) and goes on from the
  // first job's bytes, or, the file being removed, begins afresh.
  enum class Then { Cancel, Destroy, Remove };
  struct Case {
    std::string name;
    bool paused;
    Then then;
  };
  const Case cases[] = {
      {"cancel-running", false, Then::Cancel},
      {"destroy-running", false, Then::Destroy},
      {"cancel-paused", true, Then::Cancel},
      {"destroy-paused", true, Then::Destroy},
      {"remove-paused", true, Then::Remove},
  };
  const std::int64_t size = 3 * MIB;
  const std::int64_t stall = MIB;
  int seed = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++seed;
    const std::string file = c.name + ".mp3.tmp";
    Events first_events;
    auto first = std::make_unique<Job>();
    const Params first_params =
        params_for(data_url(size, seed, c.name + "-first", "&stall=" + std::to_string(stall)), file, first_events);
    ASSERT_TRUE(first->start(first_params));
    ASSERT_TRUE(eventually([&] { return first->bytes_done() == stall; }, 60s));
    if (c.paused) {
      std::string resume_data;
      ASSERT_TRUE(first->pause(resume_data));
      ASSERT_TRUE(eventually([&] { return all_closed(c.name + "-first"); }, 60s));
    }
    if (c.then == Then::Cancel) first->cancel();
    if (c.then == Then::Destroy) first.reset();
    if (c.then == Then::Remove) remove_partial_files(first_params.local_file);

    Events events;
    Job second;
    const Params next = params_for(data_url(size, seed, c.name + "-second"), file, events);
    ASSERT_TRUE(second.start(next));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    expect_completed(events, size);
    EXPECT_EQ(sha256_of(next.local_file), digest(size, seed));
    const std::vector<std::string> asked = ranges(c.name + "-second");
    ASSERT_FALSE(asked.empty());
    if (c.then == Then::Remove) {
      for (const std::string& r : asked) EXPECT_LE(range_start(r), 0) << r;
    } else {
      EXPECT_GE(range_start(asked.back()), stall);
    }
    EXPECT_FALSE(first_events.over());
  }
}

TEST_F(TransferTest, RelativeFileWithoutAWorkingFolderFails) {
  // A relative name is taken from the working folder; with that folder gone the start
  // fails like any other, and the process goes on.
  const fs::path home = fs::current_path();
  const fs::path gone = dir / "gone";
  fs::create_directory(gone);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  fs::remove(gone);
  Events events;
  Params p = params_for(data_url(1000, 47, "relative"), "x", events);
  p.local_file = "relative.tmp";
  Job job;
  const bool started = job.start(p);
  const bool over = started && eventually([&] { return events.over(); }, 60s);
  ASSERT_EQ(chdir(home.c_str()), 0);
  ASSERT_TRUE(over);
  EXPECT_EQ(events.count(EVENT_WORKER_FAILED), 1);
  EXPECT_EQ(events.list.back().event, EVENT_WORKER_FAILED);
}

// ---- Versions, full disks, planted links, redirects --------------------------------------

TEST_F(TransferTest, AFileChangedWhilePausedIsFetchedAfreshNeverSpliced) {
  // While the download is paused the server replaces its file by another of the same
  // size, with a new ETag and Last-Modified. The resumed download must be the new file
  // whole: its validators differ from the ones kept, or, where the server's HEAD still
  // names the old file (a cache in front), the If-Range of every range does, or, where
  // the server ignores If-Range too, the version its answer to a range names.
  struct Case {
    std::string key, more;
    bool engine_restarted;  // paused, then the program ended; resumed in a later run
  };
  const Case cases[] = {
      {"swap", "", false},
      {"swap-later-run", "", true},
      {"swap-stale-head", "&head=stale", false},
      {"swap-stale-head-if-range-ignored", "&head=stale&if_range=ignore", false},
  };
  const std::int64_t size = 4 * MIB;
  int seed = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ++seed;
    Events events;
    Params p = params_for(data_url(size, seed, c.key, c.more + "&rate=2097152"), c.key + ".tmp", events);
    Job job;
    ASSERT_TRUE(job.start(p));
    ASSERT_TRUE(eventually([&] { return job.bytes_done() > MIB; }, 60s));
    std::string resume_data;
    ASSERT_TRUE(job.pause(resume_data));
    ASSERT_TRUE(eventually([&] { return all_closed(c.key); }, 60s));
    if (c.engine_restarted) shut_down();
    ASSERT_EQ(fetch("/transfer/swap?key=" + c.key), "ok");
    const std::size_t asked_before = ranges(c.key).size();

    p.url = data_url(size, seed, c.key, c.more);
    ASSERT_TRUE(job.resume(p, resume_data));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    expect_completed(events, size);
    EXPECT_EQ(sha256_of(p.local_file), digest(size, seed + 1000)) << "the new file whole, never a mix";
    EXPECT_NE(digest(size, seed + 1000), digest(size, seed));
    const std::vector<std::string> asked = ranges(c.key);
    ASSERT_GT(asked.size(), asked_before);
    if (c.more.empty()) {
      // Nothing of the old file was asked to be gone on from.
      EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 1);
      for (std::size_t i = asked_before; i < asked.size(); ++i) EXPECT_LE(range_start(asked[i]), 0) << asked[i];
    }
  }
}

TEST_F(TransferTest, AFullDiskFailsAndTheNextStartGoesOnFromWhatArrived) {
  // The transfer runs in a process whose files may not grow beyond `limit` bytes: its
  // writes fail as on a full disk, which leaves the control file cut to nothing. Once
  // there is room again the same transfer is started again in that process. The source
  // is throttled, as the network is next to a disk: the disk fills after seconds.
  const std::int64_t size = 6 * MIB, limit = 2 * MIB;
  const std::string file = (dir / "full.tmp").string();
  test_support::ChildProcess helper(
      {TRANSFER_KILL_HELPER, data_url(size, 71, "full", "&rate=1048576"), file, std::to_string(limit)}, {}, true);
  const auto next_report = [&]() -> std::string {
    while (const std::optional<std::string> line = helper.read_line(60s)) {
      if (line->starts_with("failed") || line->starts_with("completed")) return *line;
    }
    return "nothing";
  };
  const std::string failure = next_report();
  ASSERT_TRUE(failure.starts_with("failed ")) << failure;
  EXPECT_NE(failure, "failed 0") << "the engine's reason";
  // What arrived is kept.
  EXPECT_GT(fs::file_size(file), static_cast<std::uintmax_t>(MIB));
  ASSERT_TRUE(fs::exists(file + ".aria2"));
  fs::resize_file(file + ".aria2", 0);
  const std::size_t asked_before = ranges("full").size();

  kill(helper.pid(), SIGUSR1);
  EXPECT_EQ(next_report(), "completed");
  EXPECT_EQ(sha256_of(file), digest(size, 71));
  // It went on from what had arrived (after a first request that learns the size).
  const std::vector<std::string> asked = ranges("full");
  ASSERT_GT(asked.size(), asked_before);
  EXPECT_GT(range_start(asked.back()), 0) << asked.back();
}

TEST_F(TransferTest, AFullFilesystemFailsAsSuchAndResumesOnceThereIsRoom) {
  // A real full disk: a small filesystem (tmpfs), which needs the right to mount; only
  // this user may write its root, so the files lie in it.
  const fs::path small = dir / "small";
  fs::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=2m,mode=0700") != 0) {
    GTEST_SKIP() << "no filesystem can be mounted here: " << std::strerror(errno);
  }
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> unmount(
      &small, [](const fs::path* path) { umount2(path->c_str(), MNT_DETACH); });
  const std::int64_t size = 6 * MIB;
  Events events;
  Params p = params_for(data_url(size, 73, "small", "&rate=1048576"), "small/song.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  ASSERT_EQ(events.count(EVENT_WORKER_FAILED), 1);
  EXPECT_EQ(events.list.back().value, ERROR_NO_SPACE);
  EXPECT_GT(fs::file_size(p.local_file), static_cast<std::uintmax_t>(MIB));
  const std::size_t asked_before = ranges("small").size();

  ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", MS_REMOUNT, "size=16m"), 0) << std::strerror(errno);
  Events again;
  p.url = data_url(size, 73, "small");
  p.callback = again.callback();
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return again.over(); }, 60s));
  expect_completed(again, size);
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 73));
  const std::vector<std::string> asked = ranges("small");
  ASSERT_GT(asked.size(), asked_before);
  EXPECT_GT(range_start(asked.back()), 0) << asked.back();
}

TEST_F(TransferTest, APlantedLinkIsNeverWrittenThrough) {
  // A download of ours is paused in a folder only this user can write, where its files
  // lie. Something there points its partial file, and the name aria2 saves its control
  // file through, at other files of ours. The resumed download removes the links, never
  // writes through them, and is fetched afresh into a regular file.
  const std::int64_t size = 4 * MIB;
  Events events;
  Params p = params_for(data_url(size, 75, "planted", "&rate=2097152"), "song.mp3.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return job.bytes_done() > MIB && fs::exists(p.local_file + ".aria2"); }, 60s));
  std::string resume_data;
  ASSERT_TRUE(job.pause(resume_data));
  // The stopped transfer saves its control file once more (through the scratch name)
  // before it lets go: the links go in once nothing of the engine writes there.
  ASSERT_TRUE(eventually([&] { return !partial_files_in_use(p.local_file); }, 60s));

  const std::string own = "a file of ours, not a download";
  const fs::path victim = dir / "victim", other_victim = dir / "other victim";
  write_file(victim, own);
  write_file(other_victim, own);
  fs::remove(p.local_file);
  fs::create_symlink(victim, p.local_file);
  fs::create_symlink(other_victim, p.local_file + ".aria2__temp");

  p.url = data_url(size, 75, "planted");
  ASSERT_TRUE(job.resume(p, resume_data));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  EXPECT_TRUE(read_file(victim) == own) << fs::file_size(victim) << " bytes";
  EXPECT_TRUE(read_file(other_victim) == own) << fs::file_size(other_victim) << " bytes";
  expect_completed(events, size);
  EXPECT_FALSE(fs::is_symlink(p.local_file));
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 75));
  EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 1);
}

TEST_F(TransferTest, CredentialsGoOnlyToTheAddressItselfAndOtherSchemesAreRefused) {
  const fs::path served = dir / "served";
  fs::create_directory(served);
  const std::string tune = repeat("tune", 50000);
  write_file(served / "tune.mp3", tune);
  FtpServer ftp(served);
  ASSERT_GT(ftp.port(), 0);
  const auto with_login = [&](const std::string& url, const std::string& name, Events& events) {
    Params p = params_for(url, name, events);
    p.user = "user";
    p.password = "p@ss:w/rd";
    p.max_retries = 1;
    p.connect_timeout_ms = p.receive_timeout_ms = p.stall_timeout_ms = 2000;
    return p;
  };
  const auto fetched = [&](const Params& p, Events& events) {
    Job job;
    EXPECT_TRUE(job.start(p));
    EXPECT_TRUE(eventually([&] { return events.over(); }, 60s));
    return events.count(EVENT_WORKER_FAILED) == 0 ? read_file(p.local_file) : std::string("failed");
  };
  const std::string authorization = "Authorization: Basic dXNlcjpwQHNzOncvcmQ=";  // user:p@ss:w/rd
  {
    SCOPED_TRACE("the address itself gets the login");
    Events events;
    EXPECT_NE(fetched(with_login(server.url("/echo"), "echo.tmp", events), events).find(authorization),
              std::string::npos);
  }
  {
    SCOPED_TRACE("a redirect to another server does not");
    const zuvo_test::HttpServer other;
    Events events;
    const std::string to = other.url("/echo");
    const std::string echoed = fetched(with_login(server.url("/redirect?to=" + to), "redirected.tmp", events), events);
    EXPECT_TRUE(echoed.starts_with("GET /echo")) << echoed;
    EXPECT_EQ(echoed.find("Authorization"), std::string::npos) << echoed;
  }
  {
    SCOPED_TRACE("a redirect to FTP logs in anonymously");
    ftp.logins();
    Events events;
    const std::string to = ftp.url("/tune.mp3");
    EXPECT_TRUE(fetched(with_login(server.url("/redirect?to=" + to), "ftp.tmp", events), events) == tune);
    for (const std::string& login : ftp.logins()) {
      EXPECT_EQ(login.find("p@ss"), std::string::npos) << login;
      EXPECT_TRUE(login.starts_with("anonymous ")) << login;
    }
  }
  const zuvo_test::CountingListener silent("127.0.0.1");
  for (const std::string& to : {silent.url("sftp"), std::string("file:///etc/passwd")}) {
    SCOPED_TRACE("a redirect to " + to);
    Events events;
    EXPECT_EQ(fetched(with_login(server.url("/redirect?to=" + to), "refused.tmp", events), events), "failed");
    ASSERT_FALSE(events.list.empty());
    EXPECT_EQ(events.list.back().value, ERROR_REDIRECT_REFUSED);
  }
  EXPECT_FALSE(silent.connections() > 0) << "nothing went to the other scheme's host";
}

}  // namespace
}  // namespace transfer
