#pragma once
#include "engine/platform/RewardedAdvert.h"

namespace engine::platform {

// For tests: an advert shows until the test calls Finish(watched).
class RecordingRewardedAdvert : public RewardedAdvert {
 public:
  void Show(Closed onClosed) override;
  bool IsShowing() const override { return static_cast<bool>(onClosed_); }
  void Tick(double /*dt*/) override {}
  void Close() override { Finish(false); }

  // Ends the advert that is showing (if any), calling its callback.
  void Finish(bool watched);

  int shows = 0;

 private:
  Closed onClosed_;
};

}  // namespace engine::platform
