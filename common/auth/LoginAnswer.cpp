#include "common/auth/LoginAnswer.h"

#include "common/auth/UserAuthenticationToken.h"

namespace Orvane::Common::Authentication {

namespace {

template <class Answer>
Answer Store(Answer answer, UserAuthenticationToken* holder) {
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
