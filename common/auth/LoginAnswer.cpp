#include "common/auth/LoginAnswer.h"

#include "common/auth/UserAuthenticationToken.h"

namespace Orvane::Common::Authentication {

namespace {

template <class Answer>
Answer Store(Answer answer, UserAuthenticationToken* holder) {
  // An acceptance without tokens signs nobody in: storing it would replace
  // a working sign-in with an empty one.
  if (!answer.error && (answer.data.accessToken.empty() || answer.data.refreshToken.empty())) {
    answer.error = true;
    if (answer.message.empty()) answer.message = "The game's server did not sign you in. Please try again.";
    return answer;
  }
  if (!answer.error) {
    answer.data.isRegisteredUser = true;
    if (holder) holder->Store(answer.data);
  }
  return answer;
}

}  // namespace

LoginReturnData LoginAnswer::StoreRegistered(LoginReturnData answer, UserAuthenticationToken* holder) {
  return Store(std::move(answer), holder);
}

RegisterReturnData LoginAnswer::StoreRegistered(RegisterReturnData answer, UserAuthenticationToken* holder) {
  return Store(std::move(answer), holder);
}

}  // namespace Orvane::Common::Authentication
