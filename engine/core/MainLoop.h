#pragma once
#include <functional>

namespace engine {

// Work handed to the main loop: posted callbacks run in the frame's routine
// stage (after Update, before LateUpdate), in the order posted, never inside
// the code that posted them. Platform stand-ins use this to answer
// "asynchronously on the main thread"; work posted by posted work runs in the
// same stage.
class MainLoop {
 public:
  static void Post(std::function<void()> work);
  // Runs the queue until it is empty. Called by the World once a frame.
  static void RunPosted();
  static size_t PendingCount();
  // Drops queued work unrun (a world is going away).
  static void Clear();
};

}  // namespace engine
