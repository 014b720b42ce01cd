// The functions of libcurl the program calls, each passing the call on to libcurl,
// which is opened on the first of them (see lazy_library.h). Without libcurl they
// answer as libcurl does when it cannot work: no handle, CURLE_FAILED_INIT.
#define CURL_DISABLE_TYPECHECK
#include "platform/net/lazy_library.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

net::LazyLibrary& libcurl() {
  static net::LazyLibrary library("libcurl.so.4");
  return library;
}

// The library's own function of the name given, of the type its declaration has.
#define ZUVO_CURL_FUNCTION(name) \
  static auto* const real = libcurl().function_as<decltype(::name)>(#name)

// The type of a function's first parameter as the installed header declares it.
template <typename F>
struct FirstParameter;
template <typename R, typename P, typename... Rest>
struct FirstParameter<R(P, Rest...)> {
  using type = P;
};

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  ZUVO_CURL_FUNCTION(curl_global_init);
  return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
  ZUVO_CURL_FUNCTION(curl_easy_init);
  return real ? real() : nullptr;
}

// The option's one argument is read as libcurl reads it: its type follows from the
// option's number.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  ZUVO_CURL_FUNCTION(curl_easy_setopt);
  if (!real) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) result = real(curl, option, va_arg(args, long));
  else if (option < CURLOPTTYPE_FUNCTIONPOINT) result = real(curl, option, va_arg(args, void*));
  else if (option < CURLOPTTYPE_OFF_T) result = real(curl, option, va_arg(args, void (*)()));
  else if (option < CURLOPTTYPE_BLOB) result = real(curl, option, va_arg(args, curl_off_t));
  else result = real(curl, option, va_arg(args, void*));
  va_end(args);
  return result;
}

CURLcode curl_easy_perform(CURL* curl) {
  ZUVO_CURL_FUNCTION(curl_easy_perform);
  return real ? real(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
  ZUVO_CURL_FUNCTION(curl_easy_cleanup);
  if (real) real(curl);
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  ZUVO_CURL_FUNCTION(curl_easy_getinfo);
  if (!real) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* to = va_arg(args, void*);
  va_end(args);
  return real(curl, info, to);
}

const char* curl_easy_strerror(CURLcode code) {
  ZUVO_CURL_FUNCTION(curl_easy_strerror);
  return real ? real(code) : "libcurl could not be loaded";
}

void curl_free(void* p) {
  ZUVO_CURL_FUNCTION(curl_free);
  if (real) real(p);
}

time_t curl_getdate(const char* p, const time_t* unused) {
  ZUVO_CURL_FUNCTION(curl_getdate);
  return real ? real(p, unused) : -1;
}

CURLSH* curl_share_init(void) {
  ZUVO_CURL_FUNCTION(curl_share_init);
  return real ? real() : nullptr;
}

// What is shared is an int, the lock functions are functions, the rest pointers.
CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
  ZUVO_CURL_FUNCTION(curl_share_setopt);
  if (!real) return CURLSHE_NOT_BUILT_IN;
  va_list args;
  va_start(args, option);
  CURLSHcode result;
  if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE) result = real(share, option, va_arg(args, int));
  else if (option == CURLSHOPT_LOCKFUNC || option == CURLSHOPT_UNLOCKFUNC)
    result = real(share, option, va_arg(args, void (*)()));
  else result = real(share, option, va_arg(args, void*));
  va_end(args);
  return result;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  ZUVO_CURL_FUNCTION(curl_slist_append);
  return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  ZUVO_CURL_FUNCTION(curl_slist_free_all);
  if (real) real(list);
}

CURLU* curl_url(void) {
  ZUVO_CURL_FUNCTION(curl_url);
  return real ? real() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
  ZUVO_CURL_FUNCTION(curl_url_cleanup);
  if (real) real(handle);
}

// The handle is const in newer libcurl, a plain pointer in older: it is taken as the
// header has it, so that the definition matches the declaration of either.
CURLUcode curl_url_get(FirstParameter<decltype(::curl_url_get)>::type handle, CURLUPart what, char** part,
                       unsigned int flags) {
  ZUVO_CURL_FUNCTION(curl_url_get);
  return real ? real(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  ZUVO_CURL_FUNCTION(curl_url_set);
  return real ? real(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
