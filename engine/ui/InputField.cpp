/*
 * Keeps a text value that typing edits while the field holds the focus. The sink installed on
 * activation queues what is typed in pending_; Update, or losing the focus, runs the queue through
 * Accepts and hands the result to Set, which stores it, refreshes the visible text and raises
 * onValueChanged. The static Focused() reference lets one field take the focus from another.
 * Activation saves the system keyboard's state and deactivation puts it back, so the two have to
 * stay paired.
 */
#include "engine/ui/InputField.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Text.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
Ref<InputField>& Focused() {
  static Ref<InputField> focused;
  return focused;
}
StaticReset reset([] { Focused().reset(); });

bool IsDigit(const std::string& ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }
bool IsAsciiLetter(const std::string& ch) {
  return ch.size() == 1 && ((ch[0] >= 'a' && ch[0] <= 'z') || (ch[0] >= 'A' && ch[0] <= 'Z'));
}
bool IsControl(const std::string& ch) { return ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20; }
bool Masked(InputContentType t) { return t == InputContentType::Password || t == InputContentType::Pin; }
}  // namespace

void InputField::SetText(std::string value) { Set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::Set(std::string value, bool notify) {
  // Cutting comes before the comparison: with a limit of 3, setting "abcd" over "abc" is no change
  // and raises nothing.
  if (characterLimit > 0 && text::Length(value) > static_cast<size_t>(characterLimit))
    value = text::Substring(value, 0, static_cast<size_t>(characterLimit));
  if (value == text_) {
    // The display is refreshed even for an equal value, because the public contentType,
    // asteriskChar or textComponent may have been changed without a notice.
    ShowValue();
    return;
  }
  text_ = std::move(value);
  ShowValue();
  if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
  if (!Masked(contentType)) return text_;
  std::string star = text::Encode(asteriskChar), out;
  // Counts code points, not bytes: "é1" is three bytes in UTF-8 but shows two asterisks.
  for (size_t i = 0, n = text::Length(text_); i < n; ++i) out += star;
  return out;
}

void InputField::ShowValue() {
  if (auto* t = textComponent.get()) t->text = DisplayText();
  if (auto* p = placeholder.get()) p->SetEnabled(text_.empty());
}

// Judges one typed code point against the text before it. Only typing is filtered; SetText
// bypasses this. In a decimal field "-1.5" passes, since the minus meets an empty text and the
// point is the first one, while a second point is refused.
bool InputField::Accepts(const std::string& current, const std::string& ch) const {
  if (ch.empty() || IsControl(ch)) return false;
  switch (contentType) {
    case InputContentType::Standard:
    case InputContentType::Autocorrected:
    case InputContentType::Password: return true;
    case InputContentType::Pin: return IsDigit(ch);
    case InputContentType::IntegerNumber: return IsDigit(ch) || (ch == "-" && current.empty());
    case InputContentType::DecimalNumber:
      return IsDigit(ch) || (ch == "-" && current.empty()) ||
             (ch == "." && current.find('.') == std::string::npos);
    case InputContentType::Alphanumeric: return IsDigit(ch) || IsAsciiLetter(ch);
    case InputContentType::Name: {
      // No leading space and no two in a row.
      if (ch == " ") return !current.empty() && current.back() != ' ';
      if (ch == "'" || ch == "-") return !current.empty();
      // Letters of any script; ASCII punctuation and digits are not names.
      return IsAsciiLetter(ch) || static_cast<unsigned char>(ch[0]) >= 0x80;
    }
    case InputContentType::EmailAddress: {
      if (IsDigit(ch) || IsAsciiLetter(ch)) return true;
      if (ch == "@") return current.find('@') == std::string::npos;
      if (ch == ".") return !current.empty() && current.back() != '.';
      static constexpr std::string_view special = "!#$%&'*+-/=?^_`{|}~";
      return ch.size() == 1 && special.find(ch[0]) != std::string_view::npos;
    }
  }
  return false;
}

TouchScreenKeyboard::Options InputField::KeyboardOptions() const {
  TouchScreenKeyboard::Options o;
  switch (contentType) {
    case InputContentType::EmailAddress: o.type = TouchScreenKeyboardType::EmailAddress; break;
    case InputContentType::IntegerNumber:
    case InputContentType::Pin: o.type = TouchScreenKeyboardType::NumberPad; break;
    case InputContentType::DecimalNumber: o.type = TouchScreenKeyboardType::NumbersAndPunctuation; break;
    case InputContentType::Alphanumeric: o.type = TouchScreenKeyboardType::ASCIICapable; break;
    default: o.type = TouchScreenKeyboardType::Default; break;
  }
  o.secure = Masked(contentType);
  o.autocorrection = contentType == InputContentType::Standard || contentType == InputContentType::Autocorrected;
  // A placeholder that is unset or is another kind of graphic gives a null cast and leaves the
  // keyboard without a hint.
  if (auto* p = dynamic_cast<Text*>(placeholder.get())) o.placeholder = p->text;
  return o;
}

void InputField::ActivateInputField() {
  // A press and a selection can both lead here. The second call has to stop, or it would save the
  // field's own keyboard options as the ones to restore.
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  // The other field lets go first, because that restores or closes the keyboard; the state saved
  // below is then the one from before either field.
  if (InputField* other = Focused().get(); other && other != this) other->DeactivateInputField();
  focused_ = true;
  Focused() = this;
  auto* kb = TouchScreenKeyboard::instance();
  keyboardWasVisible_ = TouchScreenKeyboard::visible();
  keyboardOptionsBefore_ = kb ? kb->options : TouchScreenKeyboard::Options{};
  // The keyboard comes up for the field but keeps its own text: the race
  // reads that text and must not see what is typed here.
  TouchScreenKeyboard::Open(kb ? kb->text : std::string(), KeyboardOptions());
  // The sink can outlive the field, so it holds a Ref and checks it at each call instead of using
  // a bare this.
  Ref<InputField> self(this);
  TouchScreenKeyboard::SetFocusSink([self](std::string_view typed, bool isDelete) {
    InputField* f = self.get();
    if (!f || !f->focused_) return false;
    // Applied in the field's Update, inside a frame, like any key event.
    f->pending_.push_back({std::string(typed), isDelete});
    return true;
  });
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Input still queued goes in before the focus ends, so onEndEdit reports it too.
  ApplyPending();
  // Cleared before onEndEdit is raised, so a listener that deactivates the field again returns at
  // the top.
  focused_ = false;
  submitPending_ = false;
  if (Focused().get() == this) Focused().reset();
  TouchScreenKeyboard::SetFocusSink(nullptr);
  auto* kb = TouchScreenKeyboard::instance();
  if (keyboardWasVisible_) TouchScreenKeyboard::Open(kb ? kb->text : std::string(), keyboardOptionsBefore_);
  else TouchScreenKeyboard::Close();
  onEndEdit.Invoke(text_);
}

void InputField::ApplyPending() {
  if (pending_.empty()) return;
  auto edits = std::move(pending_);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly.
  pending_.clear();
  std::string value = text_;
  // The batch works on a local copy and ends in one Set, so listeners hear of it once. A Pin field
  // holding "12" with limit 3 that gets "3a4" takes the 3, skips the a and stops at the 4, giving
  // "123".
  for (const auto& e : edits) {
    if (e.isDelete) {
      value = text::DropLast(value);
      continue;
    }
    for (const auto& ch : text::CodePoints(e.text)) {
      if (ch == "\n" || ch == "\r") {
        submitPending_ = true;
        // Drops the rest of this edit, but later edits of the batch still apply.
        break;
      }
      if (!Accepts(value, ch)) continue;
      if (characterLimit > 0 && text::Length(value) >= static_cast<size_t>(characterLimit)) break;
      value += ch;
    }
  }
  Set(std::move(value), true);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  ShowValue();
}

void InputField::OnDisable() {
  // Runs before the base class disables, so a disabled field never keeps the focus or the
  // keyboard.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  ApplyPending();
  // Return may come as a key or as a line break in the typed text; one flag joins them into a
  // single submit.
  if (Input::GetKeyDown(KeyCode::Return)) submitPending_ = true;
  if (!submitPending_) return;
  submitPending_ = false;
  onSubmit.Invoke(text_);
  if (IsSelected()) {
    if (auto* es = EventSystem::existing()) es->SetSelectedGameObject(nullptr);
  }
  // Does nothing if an onSubmit listener or OnDeselect has already ended the focus.
  DeactivateInputField();
}

void InputField::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable() && !focused_) ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

}  // namespace engine
