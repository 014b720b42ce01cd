// A program the test starts and ends: its standard output read line by line (when
// asked), its exit awaited within a bound, and on destruction asked to end (SIGTERM)
// and, should it not, killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace test_support {

class ChildProcess {
 public:
  // argv[0] is looked up in PATH. `environment` holds "NAME=value" entries that replace
  // or add to this process's environment.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               bool read_output) {
    std::vector<std::string> env = merged_environment(environment);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out[2] = {-1, -1};
    if (read_output) {
      if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (read_output) {
      close(out[1]);
      output_fd_ = out[0];
    }
    if (rc != 0) {
      pid_ = -1;
      if (output_fd_ >= 0) close(output_fd_);  // no destructor runs for a throwing constructor
      throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
  }

  ~ChildProcess() {
    if (pid_ > 0 && !exit_status_) {
      kill(pid_, SIGTERM);
      if (!wait_exit(std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (output_fd_ >= 0) close(output_fd_);
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The next line of its standard output (without the line break); nothing when none
  // came within the bound or the output ended.
  std::optional<std::string> read_line(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{output_fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char block[512];
      const ssize_t n = read(output_fd_, block, sizeof block);
      if (n <= 0) return std::nullopt;
      buffer_.append(block, static_cast<std::size_t>(n));
    }
  }

  // Its wait status once it has ended; nothing when it still runs after the bound.
  std::optional<int> wait_exit(std::chrono::milliseconds patience) {
    if (exit_status_) return exit_status_;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) return exit_status_ = status;
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Still running (and not yet awaited).
  bool running() { return !wait_exit(std::chrono::milliseconds(0)); }

 private:
  static std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const std::string& c : changes) replaced = replaced || name_of(c) == name_of(entry);
      if (!replaced) env.push_back(std::move(entry));
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
  }

  pid_t pid_ = -1;
  int output_fd_ = -1;
  std::string buffer_;
  std::optional<int> exit_status_;
};

}  // namespace test_support
