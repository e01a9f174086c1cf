#pragma once
#include <functional>
#include <memory>

namespace engine::platform {

// A rewarded advert: shown when the level-end screen offers a bonus, it
// reports once whether the player watched it to the end. A component drives
// it with Tick each frame and draws a placeholder while IsShowing().
class RewardedAdvert {
 public:
  using Closed = std::function<void(bool watched)>;

  virtual ~RewardedAdvert() = default;

  // onClosed runs exactly once: from Tick (or Close) when this advert ends,
  // or, when another advert is already showing, through the main loop with
  // watched = false.
  virtual void Show(Closed onClosed) = 0;
  virtual bool IsShowing() const = 0;
  virtual void Tick(double dt) = 0;
  // The player left early: not watched.
  virtual void Close() = 0;

  static RewardedAdvert& Get();
  static void Set(std::unique_ptr<RewardedAdvert> implementation);
};

}  // namespace engine::platform
