/*
 * The common interface of the field validators: one const check of one value.
 */
#pragma once

namespace Orvane::Common::InputValidation {

template <class TInput, class TOutput>
class IFieldValidator {
 public:
  virtual ~IFieldValidator() = default;
  virtual TOutput Validate(TInput input) const = 0;
};

}  // namespace Orvane::Common::InputValidation
