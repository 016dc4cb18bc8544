// Connection checks for X and Wayland through their client libraries, loaded on demand so the
// module needs neither at link time.
#include "platform/gui/display_probe.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace tarvo::platform {
namespace {

// An unreachable remote display can keep a connect waiting for minutes; a dialog then goes to
// the terminal instead of leaving the script hanging.
constexpr auto kAnswerLimit = std::chrono::seconds(5);

constexpr std::string_view kDefaultPlatforms = "xcb;wayland";

bool IsSet(const char* value) {
  return value && *value;
}

constexpr const char* kXLibrary = "libxcb.so.1";
constexpr const char* kWaylandLibrary = "libwayland-client.so.0";

// A function of [library]; the library stays loaded, since a late answer may still arrive after
// the wait for it gave up.
template <typename F>
F Symbol(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

bool XAnswers() {
  if (!IsSet(std::getenv("DISPLAY"))) return false;
  auto connect = Symbol<void* (*)(const char*, int*)>(kXLibrary, "xcb_connect");
  auto hasError = Symbol<int (*)(void*)>(kXLibrary, "xcb_connection_has_error");
  auto disconnect = Symbol<void (*)(void*)>(kXLibrary, "xcb_disconnect");
  if (!connect || !hasError || !disconnect) return false;
  // A failed connect still returns a connection object, marked with the error.
  void* connection = connect(nullptr, nullptr);
  if (!connection) return false;
  const bool ok = hasError(connection) == 0;
  disconnect(connection);
  return ok;
}

bool WaylandAnswers() {
  if (!IsSet(std::getenv("WAYLAND_DISPLAY"))) return false;
  auto connect = Symbol<void* (*)(const char*)>(kWaylandLibrary, "wl_display_connect");
  auto disconnect = Symbol<void (*)(void*)>(kWaylandLibrary, "wl_display_disconnect");
  if (!connect || !disconnect) return false;
  void* display = connect(nullptr);
  if (!display) return false;
  disconnect(display);
  return true;
}

bool AnswersInTime(bool (*check)()) {
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> result = answer->get_future();
  std::thread([answer, check] { answer->set_value(check()); }).detach();
  return result.wait_for(kAnswerLimit) == std::future_status::ready && result.get();
}

std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find(':'));
}

}  // namespace

std::string ReachablePlatforms(std::string_view requested, TDisplayCheck reachable) {
  if (requested.empty()) requested = kDefaultPlatforms;
  std::string kept;
  while (!requested.empty()) {
    const size_t cut = requested.find(';');
    const std::string_view entry = requested.substr(0, cut);
    requested = cut == std::string_view::npos ? std::string_view() : requested.substr(cut + 1);
    const std::string_view name = NameOf(entry);
    if (name.empty() || name == "offscreen" || name == "minimal") continue;
    const bool checked = name == "xcb" || name.starts_with("wayland");
    if (checked && !reachable(name)) continue;
    if (!kept.empty()) kept += ';';
    kept += entry;
  }
  return kept;
}

bool DisplayAnswers(std::string_view platform) {
  if (platform == "xcb") return AnswersInTime(XAnswers);
  if (platform.starts_with("wayland")) return AnswersInTime(WaylandAnswers);
  return false;
}

}  // namespace tarvo::platform
