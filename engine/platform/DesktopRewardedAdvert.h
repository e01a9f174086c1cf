#pragma once
#include "engine/platform/RewardedAdvert.h"

namespace engine::platform {

// No advert network on the desktop: a placeholder stands for the advert for
// a few seconds of game time and then counts as watched.
class DesktopRewardedAdvert : public RewardedAdvert {
 public:
  static constexpr double kDefaultSeconds = 3.0;

  explicit DesktopRewardedAdvert(double seconds = kDefaultSeconds);

  void Show(Closed onClosed) override;
  bool IsShowing() const override { return static_cast<bool>(onClosed_); }
  void Tick(double dt) override;
  void Close() override;

  double secondsLeft() const;

 private:
  void Finish(bool watched);

  double seconds_;
  double elapsed_ = 0;
  Closed onClosed_;
};

}  // namespace engine::platform
