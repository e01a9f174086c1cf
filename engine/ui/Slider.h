#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue set by pressing or dragging along
// the control (the volume sliders). The fill and the handle follow it.
class Slider : public Selectable {
 public:
  Event<float> onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  // Clamped to the range (and rounded for whole numbers); raises
  // onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnEnable() override;
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void FollowPointer(const PointerEventData& e);
  void UpdateVisuals();

  float min_ = 0, max_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace engine
