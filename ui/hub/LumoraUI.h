#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "ui/hub/OVGame.h"

namespace engine {
class GameObject;
class Image;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace Orvane::Common::UI {

// The game hub: a tile per game of the maker, a detail page with the game's
// pictures, and a button that leaves for the game's store page or deep link.
// Every address outside the game opens only after the grown-up check.
class LumoraUI : public engine::MonoBehaviour {
 public:
  // A portrait screenshot's height and a landscape one's width, in layout
  // units (the page is 1080 wide), and the gap around each.
  static constexpr float PORTRAIT_HEIGHT = 1200;
  static constexpr float LANDSCAPE_WIDTH = 940;
  static constexpr float SHOT_GAP = 40;

  engine::Transform* contentParent = nullptr;
  engine::GameObject* gameDetailPage = nullptr;
  engine::GameObject* hubGameDetailPage = nullptr;
  engine::Text* titleText = nullptr;
  engine::Text* gameDetail = nullptr;
  engine::Text* buttonText = nullptr;
  engine::Image* gameIcon = nullptr;
  // The strip the screenshots sit in, the content of `scrollRect`.
  engine::Transform* screenshotsParent = nullptr;
  engine::ScrollRect* scrollRect = nullptr;
  std::vector<OVGame> gamesList;
  OVGame selectedGame;
  std::vector<engine::GameObject*> addedScreenshots;

  void OnEnable() override;
  // The back key (Escape on the desktop) is HandleBack.
  void Update() override;
  void ShowDetailPage(const OVGame& data);
  void CloseDetailPage();
  void Back();
  // The back action: the detail page first, then the hub.
  void HandleBack();
  void OpenApp();
  // Every entry named "Orvane Hub"; also the first-time flow's "More games".
  void OpenHubAppLink();
  // Opens `game` by the address rule, after the grown-up check.
  static void Open(const OVGame& game, bool logAddress);

 private:
  bool DetailShown() const;
};

}  // namespace Orvane::Common::UI
