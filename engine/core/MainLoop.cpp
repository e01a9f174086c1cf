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
  // Work posted by posted work (a chain of task continuations) runs in the
  // same stage; the bound keeps a callback that re-posts itself from hanging
  // the frame.
  for (int round = 0; round < 1000 && !Queue().empty(); ++round) {
    auto batch = std::move(Queue());
    Queue().clear();
    for (auto& w : batch) w();
  }
}

void MainLoop::Clear() { Queue().clear(); }

size_t MainLoop::PendingCount() { return Queue().size(); }

}  // namespace engine
