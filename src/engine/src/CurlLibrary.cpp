/*
 * Loads libcurl at run time and gathers the functions the downloads call into one table. The first
 * Get does the loading, and its outcome, good or bad, stays in the globals below until the process
 * ends. The table is published only once every function was found and curl's global start
 * succeeded, so a caller gets a complete table or null.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

#include "engine/Log.h"

namespace engine {

namespace {

// Plain globals without a lock, which is why Get belongs to the main thread.
bool gTried = false;
bool gLoaded = false;
std::string gMissing;  // the reason, once a load failed
CurlLibrary gTable;

template <class T>
bool Bind(void* handle, const char* name, T& slot) {
  slot = reinterpret_cast<T>(dlsym(handle, name));
  return slot != nullptr;
}

void Load() {
  if (gTried) return;
  // Set before the attempt, so a failure is final: later calls do not try dlopen again.
  gTried = true;
  const std::string file = kCurlSoname;
  // Kept loaded until the process ends: curl's own threads (its resolver) may outlive a
  // transfer, so it is never closed.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The text belongs to the dl functions and a later call may replace it, so it is copied into
    // gMissing at once.
    const char* why = dlerror();
    gMissing = "Downloads are off: the download library " + file + " could not be loaded (" +
               Excerpt(why != nullptr ? why : "not found", 200) + ")";
    return;
  }
  // Filled locally first: a load that stops halfway leaves gTable untouched.
  CurlLibrary t;
  const bool all = Bind(handle, "curl_global_init", t.global_init) &&
                   Bind(handle, "curl_easy_init", t.easy_init) &&
                   Bind(handle, "curl_easy_setopt", t.easy_setopt) &&
                   Bind(handle, "curl_easy_getinfo", t.easy_getinfo) &&
                   Bind(handle, "curl_easy_cleanup", t.easy_cleanup) &&
                   Bind(handle, "curl_easy_strerror", t.easy_strerror) &&
                   Bind(handle, "curl_multi_init", t.multi_init) &&
                   Bind(handle, "curl_multi_add_handle", t.multi_add_handle) &&
                   Bind(handle, "curl_multi_remove_handle", t.multi_remove_handle) &&
                   Bind(handle, "curl_multi_timeout", t.multi_timeout) &&
                   Bind(handle, "curl_multi_wait", t.multi_wait) &&
                   Bind(handle, "curl_multi_perform", t.multi_perform) &&
                   Bind(handle, "curl_multi_info_read", t.multi_info_read);
  if (!all) {
    gMissing = "Downloads are off: the download library " + file +
               " lacks a function this game needs (curl 7.73 or later is)";
    return;
  }
  // Once per process, before any other thread of curl's runs.
  if (t.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    gMissing = "Downloads are off: the download library " + file + " could not start";
    return;
  }
  gTable = t;
  gLoaded = true;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  if (!gTried) {
    Load();
    if (!gLoaded) Log::Error(gMissing);
  }
  return gLoaded ? &gTable : nullptr;
}

const std::string& CurlLibrary::missingError() {
  static const std::string kError = "downloads are off (no download library)";
  return kError;
}

}  // namespace engine
