#pragma once
#include "common/auth/LoginReturnData.h"
#include "common/auth/RegisterReturnData.h"

namespace Orvane::Common::Authentication {

class UserAuthenticationToken;

// What the login and registration receivers do with an answer: an accepted
// one is a registered account's, and its token is stored.
class LoginAnswer {
 public:
  // The answer as it is passed on: with isRegisteredUser set when `error` is
  // not, after its token was stored in `holder` (if there is one).
  static LoginReturnData StoreRegistered(LoginReturnData answer, UserAuthenticationToken* holder);
  static RegisterReturnData StoreRegistered(RegisterReturnData answer, UserAuthenticationToken* holder);
};

}  // namespace Orvane::Common::Authentication
