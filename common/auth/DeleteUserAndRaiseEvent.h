/*
 * Declares a component that holds a shared deletion channel and raises a request on it when its
 * public method is called.
 */
#pragma once
#include <memory>

#include "common/auth/DeleteUserRequestEventChannelSO.h"
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::Authentication {

// The delete-account button's action.
class DeleteUserAndRaiseEvent : public engine::MonoBehaviour {
 public:
  std::shared_ptr<DeleteUserRequestEventChannelSO> deleteUserRequestEventChannel;

  void DeleteUser();
};

}  // namespace Orvane::Common::Authentication
