// What a download shows complete is one version of the server's file, and the engine's
// requests stay within http, https and ftp and within the task's time-outs: against
// loopback servers that reset, change their file, refuse short probes, ignore If-Range,
// redirect the download alone elsewhere, send broken validators or keep silent.
#include "platform/transfer/validators.h"

#include "support/counting_listener.h"
#include "transfer_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace transfer {
namespace {

class TransferVersionTest : public TransferTest {
 protected:
  // Runs the transfer to its end; false when it did not end.
  static bool run(Job& job, const Params& p, const Events& events) {
    return job.start(p) && eventually([&] { return events.over(); }, 120s);
  }
  // Pauses once more than `bytes` are on disk.
  static bool pause_after(Job& job, std::int64_t bytes, std::string& resume_data) {
    return eventually([&] { return job.bytes_done() > bytes; }, 60s) && job.pause(resume_data);
  }
};

// ---- One version, never a splice --------------------------------------------------------

TEST_F(TransferVersionTest, ARetryWithoutAValidatorNeverSplicesTwoVersions) {
  // The server names no version (no ETag, no Last-Modified). Its answer is reset in the
  // middle and its file changed at that moment, before any retry: what the retry would
  // take from the middle on is another file's. Shown complete, the file must be one of
  // the two versions whole.
  const std::int64_t size = 4 * MIB, reset = 3 * MIB / 2 + 123;
  const int connections[] = {1, 4};
  int seed = 200;
  for (const int count : connections) {
    SCOPED_TRACE(count);
    ++seed;
    const std::string key = "reset-" + std::to_string(count);
    Events events;
    Params p = params_for(data_url(size, seed, key, "&validators=0&reset=" + std::to_string(reset)), key + ".tmp", events);
    p.connections = count;
    Job job;
    ASSERT_TRUE(run(job, p, events));
    ASSERT_TRUE(events.completed()) << "a retry within the task's tries, from the first byte: " << events.failure();
    EXPECT_EQ(sha256_of(p.local_file), digest(size, seed + 1000)) << "the second version whole, never a mix";
  }
}

TEST_F(TransferVersionTest, AResumeTheServerWillNotConfirmNeverSplices) {
  // Paused, then the server changes its file, ignores If-Range, and answers HEAD and a
  // one-byte GET with 503, so nothing tells its version before the resume; it sends
  // ranges of the new file all the same.
  const std::int64_t size = 4 * MIB;
  const int seed = 210;
  const std::string key = "busy";
  Events events;
  Params p = params_for(data_url(size, seed, key, "&rate=2097152"), "busy.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  std::string resume_data;
  ASSERT_TRUE(pause_after(job, MIB, resume_data));
  ASSERT_EQ(fetch("/transfer/swap?key=" + key), "ok");

  p.url = data_url(size, seed, key, "&busy=1&if_range=ignore");
  ASSERT_TRUE(job.resume(p, resume_data));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 120s));
  ASSERT_TRUE(events.completed()) << events.failure();
  EXPECT_EQ(sha256_of(p.local_file), digest(size, seed + 1000)) << "the new file whole, never a mix";
}

// ---- Validators with control bytes ------------------------------------------------------

TEST_F(TransferVersionTest, AnEntityTagWithAControlByteIsNoValidator) {
  // Such a tag can be neither kept on its own line nor sent back in a header: it is
  // dropped everywhere alike, and the date alone names the version.
  const std::string date = "Sun, 13 Sep 2020 12:26:40 GMT";
  struct Case {
    const char* name;
    Validators given;
    Validators kept;
  };
  const Case cases[] = {
      {"carriage return, with a date", {"\"a\rb\"", date, 5}, {"", date, 5}},
      {"line feed, with a date", {"\"a\nb\"", date, 5}, {"", date, 5}},
      {"escape byte, no date", {"\"a\x1b" "b\"", "", 5}, {"", "", 5}},
      {"delete byte in the date", {"\"ab\"", "Sun,\x7f 13 Sep", 5}, {"\"ab\"", "", 5}},
      {"plain", {"\"ab\"", date, 5}, {"\"ab\"", date, 5}},
  };
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_validators(folder, "v.tmp", c.given));
    const std::optional<Validators> read = read_validators(folder, "v.tmp");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.kept);
    EXPECT_EQ(if_range_value(c.given), if_range_value(c.kept));
    EXPECT_EQ(same_version(c.given, c.given), c.kept.identify());
  }
  // A file written by hand with a control byte in its tag reads as no tag.
  {
    write_file(dir / "w.tmp.zuvo", "zuvo-validators 1\netag \"a\x01\"\nsize 5\n");
    const std::optional<Validators> read = read_validators(folder, "w.tmp");
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->identify());
  }
  ::close(folder);
}

TEST_F(TransferVersionTest, ADownloadWhoseEntityTagHoldsACarriageReturnResumes) {
  const std::int64_t size = 4 * MIB;
  const int seed = 220;
  Events events;
  Params p = params_for(data_url(size, seed, "cr", "&etag=cr&rate=2097152"), "cr.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  std::string resume_data;
  ASSERT_TRUE(pause_after(job, MIB, resume_data));
  const std::size_t asked_before = download_ranges("cr").size();

  p.url = data_url(size, seed, "cr", "&etag=cr");
  ASSERT_TRUE(job.resume(p, resume_data));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 120s));
  ASSERT_TRUE(events.completed()) << events.failure();
  EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 0) << "gone on from, not written afresh";
  EXPECT_EQ(sha256_of(p.local_file), digest(size, seed));
  const std::vector<std::string> asked = download_ranges("cr");
  ASSERT_GT(asked.size(), asked_before);
  EXPECT_GE(range_start(asked.back()), MIB);
}

// ---- Other schemes, silent sources -------------------------------------------------------

TEST_F(TransferVersionTest, ARedirectOfTheDownloadAloneToSftpOrFtpConnectsNowhere) {
  // HEAD names the file; the GET that fetches it is redirected to an SFTP host, or to an
  // FTP server no probe looked at. A user's environment that exempts that host from
  // proxies changes nothing.
  for (const char* no_proxy : {"", "127.0.0.2"}) {
    for (const std::string scheme : {"sftp", "ftp"}) {
      SCOPED_TRACE(scheme + " no_proxy=" + no_proxy);
      if (*no_proxy) setenv("no_proxy", no_proxy, 1);
      const zuvo_test::CountingListener elsewhere("127.0.0.2");
      ASSERT_GT(elsewhere.port(), 0);
      const std::string to = elsewhere.url(scheme);
      Events events;
      Params p = params_for(data_url(300000, 230, "to-" + scheme + no_proxy, "&get_redirect=" + to),
                            scheme + no_proxy + ".tmp", events);
      p.connect_timeout_ms = p.receive_timeout_ms = p.stall_timeout_ms = 2000;
      Job job;
      const bool ran = run(job, p, events);
      // The engine reads the environment when it starts: each case starts one.
      shut_down();
      unsetenv("no_proxy");
      ASSERT_TRUE(ran);
      EXPECT_FALSE(events.completed());
      EXPECT_EQ(events.failure(), ERROR_REDIRECT_REFUSED);
      EXPECT_EQ(elsewhere.connections(), 0);
    }
  }
}

TEST_F(TransferVersionTest, ASilentSourceFailsAsATimeOutWithoutAnotherRoundOfWaits) {
  // The source takes the connection and never answers: the task's own time-outs decide,
  // once, and the transfer fails as a time-out without being tried again.
  const zuvo_test::CountingListener silent("127.0.0.1");
  ASSERT_GT(silent.port(), 0);
  Events events;
  Params p = params_for(silent.url(), "silent.tmp", events);
  p.connect_timeout_ms = p.receive_timeout_ms = p.stall_timeout_ms = 1000;
  Job job;
  ASSERT_TRUE(run(job, p, events));
  EXPECT_EQ(events.failure(), ERROR_TIME_OUT);
  EXPECT_EQ(silent.connections(), 1) << "one request, answered by nothing, and no other";
}

}  // namespace
}  // namespace transfer
