/*
 * Outcome of an authentication request; zero stands for unknown.
 */
#pragma once

namespace Orvane::Common::Authentication {

enum class AuthenticationRequestStatus { Unknown = 0, Success = 1, Fail = 2 };

}  // namespace Orvane::Common::Authentication
