#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;
class Image;
class Text;

struct DropdownOption {
  std::string text;
  std::string image;  // sprite name, may be empty
};

// A drop-down list. Pressing it opens the list of options above everything
// else, with a transparent blocker behind it that closes the list; pressing
// an option picks it. Each option is a toggle whose label is the option's
// text, so a script can `click` an option by its text.
class Dropdown : public Selectable {
 public:
  std::vector<DropdownOption> options;
  Event<int> onValueChanged;
  // Shows the picked option.
  Ref<Text> captionText;
  Ref<Image> captionImage;
  // The opened list's look (plain data for drawing).
  float itemHeight = 80;
  float itemFontSize = 36;
  Color listColor = Color::White();
  Color itemColor = Color::White();
  Color itemTextColor = Color::Black();

  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<DropdownOption>& more);
  void ClearOptions();
  // Writes the picked option into the caption.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void OnDisable() override;
  void OnPointerClick(const PointerEventData&) override;

 private:
  void Set(int v, bool notify);
  void OnSelectItem(int index);

  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine
