#pragma once

// libcurl, loaded with dlopen when the first download needs it rather than by the dynamic
// loader at start: with its TLS, Kerberos and LDAP libraries behind it, it cost every start
// several megabytes and milliseconds, for downloads that come later or never (a game with the
// built-in configuration and no promotion downloads nothing). Loading it on a thread after
// the first frame was tried: the start stays as fast, but every session then carries those
// megabytes.
//
// The program is not linked with libcurl, so `readelf -d` does not list it; whoever packages
// the game must depend on the library that provides kCurlSoname (Debian: libcurl4).
//
// Only curl's declarations are used from its header; every call goes through the table.

#include <curl/curl.h>

#include <string>

namespace engine {

inline constexpr const char* kCurlSoname = "libcurl.so.4";

struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_timeout) multi_timeout = nullptr;
  decltype(&::curl_multi_wait) multi_wait = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;

  // The loaded library, loading it now if it is not yet (main thread); null when it cannot be
  // loaded: one error line says so, the first time, and every download then fails with
  // `missingError`.
  static const CurlLibrary* Get();
  // The error of every download while the library is missing (short: the reason was logged).
  static const std::string& missingError();
};

}  // namespace engine
