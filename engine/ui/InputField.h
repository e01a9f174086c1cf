#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType {
  Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin,
};

// A one-line text field. Pressing it gives it the keyboard focus: the system
// keyboard opens for it and what is typed goes into the field, not into the
// keyboard's own text (which the race reads), until the field loses focus
// (a press elsewhere, Return, or DeactivateInputField). `text` is the real
// value; a password field shows one asterisk per character.
class InputField : public Selectable {
 public:
  Event<const std::string&> onValueChanged;
  // Raised when the field loses focus.
  Event<const std::string&> onEndEdit;
  // Raised on Return, before onEndEdit.
  Event<const std::string&> onSubmit;

  InputContentType contentType = InputContentType::Standard;
  // In characters (code points); 0 is no limit.
  int characterLimit = 0;
  char32_t asteriskChar = U'*';
  // The text element that shows the value, and the hint shown while empty.
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;

  const std::string& text() const { return text_; }
  // Raises onValueChanged when the value changes. Cut to the limit.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // What the text element shows (masked for passwords).
  std::string DisplayText() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  struct Edit {
    std::string text;
    bool isDelete = false;
  };
  void Set(std::string value, bool notify);
  void ApplyPending();
  bool Accepts(const std::string& current, const std::string& ch) const;
  void ShowValue();
  TouchScreenKeyboard::Options KeyboardOptions() const;

  std::string text_;
  bool focused_ = false;
  bool submitPending_ = false;
  std::vector<Edit> pending_;
  // The system keyboard as it was before this field took it.
  bool keyboardWasVisible_ = false;
  TouchScreenKeyboard::Options keyboardOptionsBefore_;
};

}  // namespace engine
