// Starts the loopback test server (tests/support/http_server.py) on a free port for the
// life of the object. The script's path comes from the compile definition
// ZUVO_HTTP_SERVER_SCRIPT. The server also ends by itself when this process goes away,
// because it watches the pipe that is its standard input.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef ZUVO_HTTP_SERVER_SCRIPT
#error "ZUVO_HTTP_SERVER_SCRIPT must name tests/support/http_server.py"
#endif

extern char** environ;

namespace zuvo_test {

class HttpServer {
 public:
  HttpServer() {
    int to_child[2];
    int from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    const char* script = ZUVO_HTTP_SERVER_SCRIPT;
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-u"), const_cast<char*>(script),
                    nullptr};
    const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    stdin_fd_ = to_child[1];
    stdout_fd_ = from_child[0];
    if (rc != 0) {
      pid_ = -1;
      stop();
      throw std::runtime_error("cannot start python3");
    }
    port_ = read_port();
    if (port_ <= 0) {
      stop();
      throw std::runtime_error("the test server did not report its port");
    }
  }

  ~HttpServer() { stop(); }

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:port"
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // "http://127.0.0.1:port" + path
  std::string url(std::string_view path) const { return "http://" + host() + std::string(path); }

 private:
  int read_port() {
    std::string line;
    for (;;) {
      pollfd p{stdout_fd_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return -1;  // a generous bound: python starts slowly under load
      char c;
      if (read(stdout_fd_, &c, 1) != 1) return -1;
      if (c == '\n') break;
      line += c;
    }
    return std::atoi(line.c_str());
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (stdin_fd_ >= 0) close(stdin_fd_);
    if (stdout_fd_ >= 0) close(stdout_fd_);
    stdin_fd_ = stdout_fd_ = -1;
  }

  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int stdout_fd_ = -1;
  int port_ = 0;
};

// The header lines of what /echo answers (the request line first), without the body.
inline std::vector<std::string> echoed_lines(const std::string& body) {
  std::vector<std::string> lines;
  const std::string head = body.substr(0, body.find("\r\n\r\n"));
  for (std::size_t start = 0; start <= head.size();) {
    const auto eol = head.find("\r\n", start);
    lines.push_back(head.substr(start, eol == std::string::npos ? std::string::npos : eol - start));
    if (eol == std::string::npos) break;
    start = eol + 2;
  }
  return lines;
}

// The request body /echo sent back.
inline std::string echoed_body(const std::string& body) {
  const auto end = body.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : body.substr(end + 4);
}

// A Cookie header value with its cookies in name order (the store picks its own order).
inline std::string sorted_cookie_header(const std::string& value) {
  std::vector<std::string> cookies;
  for (std::size_t start = 0; start < value.size();) {
    auto end = value.find("; ", start);
    if (end == std::string::npos) end = value.size();
    cookies.push_back(value.substr(start, end - start));
    start = end + 2;
  }
  std::sort(cookies.begin(), cookies.end());
  std::string out;
  for (const auto& c : cookies) out += (out.empty() ? "" : "; ") + c;
  return out;
}

// A port on which nothing listens (taken from the system, then released).
inline int closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}


}  // namespace zuvo_test
