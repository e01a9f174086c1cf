/*
 * Carries an email address as a form with the single key "email"; an empty address still yields
 * the pair.
 */
#pragma once
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::Authentication {

struct ResetPasswordNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string email;

  Orvane::Common::API::Form toForm() const override { return {{"email", email}}; }
};

}  // namespace Orvane::Common::Authentication
