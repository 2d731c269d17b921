// Handlers for the points of a program's life (start, around a child, exit).
#include "platform/core/session_hooks.h"

#include <array>
#include <vector>

namespace zdos {

namespace {
using HandlerList = std::vector<std::function<void()>>;
// Never destroyed: the exit event is raised from an atexit handler.
std::array<HandlerList, 4>& Handlers() {
  static auto* handlers = new std::array<HandlerList, 4>();
  return *handlers;
}
}  // namespace

void OnSessionEvent(SessionEvent event, std::function<void()> handler) {
  Handlers()[size_t(event)].push_back(std::move(handler));
}

void RaiseSessionEvent(SessionEvent event) {
  // A handler may register another; index so that the list can grow meanwhile.
  HandlerList& list = Handlers()[size_t(event)];
  for (size_t i = 0; i < list.size(); ++i) {
    auto handler = list[i];
    handler();
  }
}

namespace {
using SnapHandlerList = std::vector<std::function<void(const std::string&, const std::string&)>>;
SnapHandlerList& SnapHandlers() {
  static auto* handlers = new SnapHandlerList();
  return *handlers;
}
}  // namespace

void OnSnap(std::function<void(const std::string& directory, const std::string& name)> handler) {
  SnapHandlers().push_back(std::move(handler));
}

void RaiseSnap(const std::string& directory, const std::string& name) {
  for (size_t i = 0; i < SnapHandlers().size(); ++i) {
    auto handler = SnapHandlers()[i];
    handler(directory, name);
  }
}

namespace {
std::function<bool(const std::string&)>& WindowTest() {
  static auto* test = new std::function<bool(const std::string&)>();
  return *test;
}
}  // namespace

void SetWindowShownTest(std::function<bool(const std::string& text)> test) { WindowTest() = std::move(test); }

bool WindowShown(const std::string& text) { return !WindowTest() || WindowTest()(text); }

}  // namespace zdos
