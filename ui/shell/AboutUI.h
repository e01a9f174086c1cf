#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

namespace Orvane::Common::UI {

// The about screen: a page for children and one for parents, with links to
// the maker's about page, its contact mail and sign-up.
class AboutUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* kAboutUrlSetting = "/links/aboutUrl";
  static constexpr const char* kContactMailSetting = "/links/contactMail";

  engine::GameObject* aboutKidUI = nullptr;
  engine::GameObject* aboutParentUI = nullptr;
  engine::GameObject* signUpButton = nullptr;
  engine::GameObject* content = nullptr;
  engine::GameObject* playstoreImg = nullptr;

  void OnEnable() override;
  void Update() override;

  void ShowParentUI();
  void BackFromParentUI();
  void Back();
  void SignUpButtonPress();
  void LearnMoreButtonPress();
  void GetInTouchButtonPress();
  void OnUpdateScroll(float delta_x, float delta_y);
};

}  // namespace Orvane::Common::UI
