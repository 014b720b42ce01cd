// A 200 MB file downloaded over loopback HTTP through transfer::Job, as a download task
// starts it (the default record, one connection) and with four connections, next to the
// floor: `curl -o` of the same file from the same server in the same run. When aria2c is
// installed, `aria2c -o` of the same file runs too: what the aria2 library reaches on its
// own, with no engine around it (skipped when there is no aria2c).
//
// The server is written here: one thread per connection, keep-alive, Range requests, the
// body sent with sendfile from a file in the page cache, so that neither side waits on
// it (curl fetches from it at several hundred MB/s). The source file is made in a
// temporary folder and unlinked at once (the server and the checks keep it open), so a
// run that dies leaves no 200 MB behind; each download's output is removed before the
// next, outside the timing, and the folder goes at the end. Every benchmark checks that
// the bytes it fetched are the file's. The engine's benchmarks report the connections
// the transfer opened (the most its EVENT_SEGMENT announced).
#include "platform/transfer/transfer.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "noise_file.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using bench::FILE_BYTES;
using bench::same_bytes;
using bench::write_noise_file;
constexpr auto PATIENCE = std::chrono::seconds(120);

// ---- The server ------------------------------------------------------------------------

// Serves one open file at every path over HTTP/1.1 on a loopback port: GET and HEAD,
// keep-alive, "Range: bytes=a-b" and "bytes=a-" (206), anything else of Range is answered
// whole. Every connection reads the one descriptor through sendfile's own offset.
class FileServer {
 public:
  FileServer(int file, std::string name) : file_(file), name_(std::move(name)), size_(FILE_BYTES) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~FileServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& thread : connections_) thread.join();
    ::close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name_; }

 private:
  void accept_loop() {
    while (!stopping_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (stopping_) return;
        continue;
      }
      std::lock_guard lock(mutex_);
      open_.push_back(fd);
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::string buffer;
    char chunk[8192];
    for (;;) {
      std::size_t end;
      while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0 || buffer.size() > 65536) goto done;
        buffer.append(chunk, static_cast<std::size_t>(got));
      }
      const std::string head = buffer.substr(0, end);
      buffer.erase(0, end + 4);
      if (!answer(fd, head)) break;
    }
  done:
    std::lock_guard lock(mutex_);
    open_.erase(std::find(open_.begin(), open_.end(), fd));
    ::close(fd);
  }

  // Answers one request; false when the connection is to end.
  bool answer(int fd, const std::string& head) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool head_only = lower.rfind("head ", 0) == 0;
    const bool close_after = lower.find("\r\nconnection: close") != std::string::npos;
    std::int64_t first = 0;
    std::int64_t last = size_ - 1;
    bool partial = false;
    if (const auto at = lower.find("\r\nrange: bytes="); at != std::string::npos) {
      const char* p = lower.c_str() + at + 15;
      char* rest = nullptr;
      const long long from = std::strtoll(p, &rest, 10);
      if (rest != p && *rest == '-') {
        partial = true;
        first = from;
        if (std::isdigit(static_cast<unsigned char>(rest[1]))) last = std::min<std::int64_t>(last, std::strtoll(rest + 1, nullptr, 10));
      }
    }
    std::string reply;
    if (partial && (first >= size_ || first > last)) {
      reply = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(size_) +
              "\r\nContent-Length: 0\r\n\r\n";
      return send_all(fd, reply) && !close_after;
    }
    const std::int64_t length = last - first + 1;
    reply = partial ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-" +
                          std::to_string(last) + "/" + std::to_string(size_) + "\r\n"
                    : std::string("HTTP/1.1 200 OK\r\n");
    // A validator, as real servers send: without one a download keeps to one connection.
    reply += "ETag: \"bench-1\"\r\nContent-Type: application/octet-stream\r\nAccept-Ranges: bytes\r\nContent-Length: " +
             std::to_string(length) + "\r\n\r\n";
    if (!send_all(fd, reply)) return false;
    if (head_only) return !close_after;
    off_t offset = first;
    for (std::int64_t left = length; left > 0;) {
      const ssize_t sent = ::sendfile(fd, file_, &offset, static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 30)));
      if (sent <= 0) return false;  // the client went away (a segment ended early)
      left -= sent;
    }
    return !close_after;
  }

  static bool send_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t sent = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }

  int file_;
  std::string name_;
  std::int64_t size_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> open_;
  std::vector<std::thread> connections_;
};

// ---- The run's folder, file and server ---------------------------------------------------

struct Fixture {
  fs::path folder;
  int source = -1;  // the file served, already unlinked
  FileServer* server = nullptr;
};
Fixture g_fixture;

fs::path output_path() { return g_fixture.folder / "out.bin"; }

void remove_outputs() {
  std::error_code error;
  for (const char* name : {"out.bin", "out.bin.aria2", "out.bin.tmp", "out.bin.tmp.aria2", "out.bin.tmp.zuvo"})
    fs::remove(g_fixture.folder / name, error);
}

// Checks the output after the timed loop: the file's bytes, all of them.
void check_output(benchmark::State& state, const fs::path& output) {
  if (!same_bytes(g_fixture.source, output)) state.SkipWithError("the downloaded bytes differ from the file's");
  state.SetBytesProcessed(state.iterations() * FILE_BYTES);
}

// ---- The benchmarks ----------------------------------------------------------------------

// Times `argv` writing out.bin, from spawning it to its exit, then checks out.bin.
void time_command(benchmark::State& state, const std::vector<const char*>& argv) {
  for (auto _ : state) {
    state.PauseTiming();
    remove_outputs();
    state.ResumeTiming();
    pid_t child = 0;
    int status = 0;
    const int spawned =
        ::posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv.data()), environ);
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      const std::string why = std::string(argv[0]) + (spawned == ENOENT ? " is not installed" : " failed");
      state.SkipWithError(why.c_str());
      remove_outputs();
      return;
    }
  }
  check_output(state, output_path());
  remove_outputs();
}

// The floor: `curl -s -S -f -o out.bin URL`.
void BM_DownloadCurlFloor(benchmark::State& state) {
  const std::string url = g_fixture.server->url();
  const std::string output = output_path().string();
  time_command(state, {"curl", "-s", "-S", "-f", "-o", output.c_str(), url.c_str(), nullptr});
}
BENCHMARK(BM_DownloadCurlFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The library's own ceiling: aria2c, one connection, the engine's file allocation.
void BM_DownloadAria2cReference(benchmark::State& state) {
  const std::string url = g_fixture.server->url();
  const std::string folder = g_fixture.folder.string();
  time_command(state, {"aria2c", "--no-conf", "-q", "--file-allocation=none", "--allow-overwrite=true",
                       "--auto-file-renaming=false", "-d", folder.c_str(), "-o", "out.bin", url.c_str(), nullptr});
}
BENCHMARK(BM_DownloadAria2cReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// A download task's transfer: a Job started with the record add_download_task fills (the
// engine's defaults, flags 4096) writing "out.bin.tmp", from start to EVENT_ENDED
// reporting completion on the UI thread. Argument: the connection count.
void BM_DownloadJob(benchmark::State& state) {
  const fs::path output = g_fixture.folder / "out.bin.tmp";
  std::int64_t connections_seen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    remove_outputs();
    state.ResumeTiming();
    bool ended = false;
    bool completed = false;
    std::int64_t done_bytes = 0;
    transfer::Params params;
    params.flags = 4096;
    params.url = g_fixture.server->url();
    params.local_file = output.string();
    params.connections = static_cast<int>(state.range(0));
    params.callback = [&](int event, std::intptr_t, std::int64_t value, std::int64_t second_value, int) {
      if (event == transfer::EVENT_SEGMENT) connections_seen = std::max(connections_seen, value);
      if (event == transfer::EVENT_ENDED || event == transfer::EVENT_WORKER_FAILED) ended = true;
      if (event == transfer::EVENT_ENDED) {
        completed = second_value == 1;
        done_bytes = value;
      }
      return 0;
    };
    transfer::Job job;
    if (!job.start(params)) {
      state.SkipWithError("the engine refused the transfer");
      remove_outputs();
      return;
    }
    if (!win::wait_pumping([&] { return ended; }, PATIENCE) || !completed || done_bytes != FILE_BYTES) {
      state.SkipWithError("the transfer did not complete");
      remove_outputs();
      return;
    }
  }
  check_output(state, output);
  state.counters["connections"] = static_cast<double>(connections_seen);
  remove_outputs();
}
BENCHMARK(BM_DownloadJob)->Arg(1)->Arg(4)->ArgName("connections")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  // A client closing a segment's connection early must not end the server's process.
  ::signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::string folder_template = (fs::temp_directory_path() / "zuvo-download-bench-XXXXXX").string();
  if (!::mkdtemp(folder_template.data())) return 1;
  g_fixture.folder = folder_template;
  const fs::path source = g_fixture.folder / "source.bin";
  write_noise_file(source);
  g_fixture.source = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  ::unlink(source.c_str());
  if (g_fixture.source < 0) {
    std::error_code error;
    fs::remove_all(g_fixture.folder, error);
    return 1;
  }
  win::headless::start();
  {
    FileServer server(g_fixture.source, source.filename().string());
    g_fixture.server = &server;
    benchmark::RunSpecifiedBenchmarks();
    transfer::shut_down();
    g_fixture.server = nullptr;
  }
  win::shutdown();
  ::close(g_fixture.source);
  std::error_code error;
  fs::remove_all(g_fixture.folder, error);
  benchmark::Shutdown();
  return 0;
}
