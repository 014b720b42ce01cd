// The functions of libaria2 the engine calls, each passing the call on to libaria2,
// which is opened on the first of them (see platform/net/lazy_library.h). They are
// found by their C++ names. Without libaria2 they answer as failures: no session, no
// download added (-1), nothing left to run (0).
#include "platform/net/lazy_library.h"

#include <aria2/aria2.h>

namespace aria2 {
namespace {

net::LazyLibrary& libaria2() {
  static net::LazyLibrary library("libaria2.so.0");
  return library;
}

template <typename F>
F* real(const char* name) {
  return libaria2().function_as<F>(name);
}

}  // namespace

int libraryInit() {
  static auto* const f = real<decltype(libraryInit)>("_ZN5aria211libraryInitEv");
  return f ? f() : -1;
}

// The members hold the defaults the header names until the library's constructor sets
// its own.
SessionConfig::SessionConfig()
    : keepRunning(false), useSignalHandler(true), downloadEventCallback(nullptr), userData(nullptr) {
  static auto* const f = real<void(SessionConfig*)>("_ZN5aria213SessionConfigC1Ev");
  if (f) f(this);
}

Session* sessionNew(const KeyVals& options, const SessionConfig& config) {
  static auto* const f = real<decltype(sessionNew)>(
      "_ZN5aria210sessionNewERKSt6vectorISt4pairINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_ESaIS8_"
      "EERKNS_13SessionConfigE");
  return f ? f(options, config) : nullptr;
}

int sessionFinal(Session* session) {
  static auto* const f = real<decltype(sessionFinal)>("_ZN5aria212sessionFinalEPNS_7SessionE");
  return f && session ? f(session) : -1;
}

int run(Session* session, RUN_MODE mode) {
  static auto* const f = real<decltype(run)>("_ZN5aria23runEPNS_7SessionENS_8RUN_MODEE");
  return f && session ? f(session, mode) : 0;
}

int addUri(Session* session, A2Gid* gid, const std::vector<std::string>& uris, const KeyVals& options,
           int position) {
  static auto* const f = real<decltype(addUri)>(
      "_ZN5aria26addUriEPNS_7SessionEPmRKSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS9_"
      "EERKS3_ISt4pairIS9_S9_ESaISF_EEi");
  return f && session ? f(session, gid, uris, options, position) : -1;
}

int removeDownload(Session* session, A2Gid gid, bool force) {
  static auto* const f = real<decltype(removeDownload)>("_ZN5aria214removeDownloadEPNS_7SessionEmb");
  return f && session ? f(session, gid, force) : -1;
}

int pauseDownload(Session* session, A2Gid gid, bool force) {
  static auto* const f = real<decltype(pauseDownload)>("_ZN5aria213pauseDownloadEPNS_7SessionEmb");
  return f && session ? f(session, gid, force) : -1;
}

int unpauseDownload(Session* session, A2Gid gid) {
  static auto* const f = real<decltype(unpauseDownload)>("_ZN5aria215unpauseDownloadEPNS_7SessionEm");
  return f && session ? f(session, gid) : -1;
}

int shutdown(Session* session, bool force) {
  static auto* const f = real<decltype(shutdown)>("_ZN5aria28shutdownEPNS_7SessionEb");
  return f && session ? f(session, force) : -1;
}

DownloadHandle* getDownloadHandle(Session* session, A2Gid gid) {
  static auto* const f = real<decltype(getDownloadHandle)>("_ZN5aria217getDownloadHandleEPNS_7SessionEm");
  return f && session ? f(session, gid) : nullptr;
}

void deleteDownloadHandle(DownloadHandle* handle) {
  static auto* const f = real<decltype(deleteDownloadHandle)>("_ZN5aria220deleteDownloadHandleEPNS_14DownloadHandleE");
  if (f) f(handle);
}

}  // namespace aria2
