#include "engine/core/MainLoop.h"

#include <vector>

#include "engine/core/StaticReset.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}
StaticReset reset([] { Queue().clear(); });
}  // namespace

void MainLoop::Post(std::function<void()> work) { Queue().push_back(std::move(work)); }

void MainLoop::RunPosted() {
  auto batch = std::move(Queue());
  Queue().clear();
  for (auto& w : batch) w();
}

size_t MainLoop::PendingCount() { return Queue().size(); }

}  // namespace engine
