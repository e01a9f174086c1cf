#pragma once
#include <functional>

namespace engine {

// Work handed to the main loop: posted callbacks run in the frame's routine
// stage (after Update, before LateUpdate), in the order posted. Platform
// stand-ins use this to answer "asynchronously on the main thread"; a callback
// posted while the queue runs waits for the next frame.
class MainLoop {
 public:
  static void Post(std::function<void()> work);
  // Runs what was queued before this call. Called by the World once a frame.
  static void RunPosted();
  static size_t PendingCount();
};

}  // namespace engine
