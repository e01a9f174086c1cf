/*
 * Takes push messaging from a dependency check to a permission request. Start runs the check, and
 * only an Available result attaches InitializeMessaging to the first-time flow's event. That
 * method adds the SDK listeners and asks for permission, then tells the flow when the request is
 * over. Both SDK callbacks hold a Ref, since the component may be destroyed before they run.
 */
#include "ui/push/PushMessagingNotification.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "ui/onboarding/FTUEManager.h"

namespace Orvane::Common::UI {

using engine::platform::PushMessaging;

PushMessagingNotification* PushMessagingNotification::Instance = nullptr;

namespace {
engine::StaticReset reset([] { PushMessagingNotification::Instance = nullptr; });
}  // namespace

void PushMessagingNotification::Awake() {
  if (Instance && Instance != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void PushMessagingNotification::Start() {
  if (Instance != this) return;
  engine::Ref<PushMessagingNotification> self(this);
  PushMessaging::Get().CheckAndFixDependencies([self](PushMessaging::DependencyStatus status) {
    auto* me = self.get();
    if (!me) return;
    // Stored before the test, so that a failed check can also be read from the field.
    me->dependencyStatus = status;
    if (status != PushMessaging::DependencyStatus::Available) {
      engine::Log::Error(std::string("Could not resolve all push messaging dependencies: ") +
                         PushMessaging::StatusName(status));
      return;
    }
    // The raw pointer is enough here because OnDestroy removes this listener.
    FTUEManager::OnAskForNotificationPermission.AddListener(me, [me] { me->InitializeMessaging(); });
  });
}

// This also runs for a surplus copy, which added no listeners; the Instance is cleared only by the
// copy that holds it.
void PushMessagingNotification::OnDestroy() {
  FTUEManager::OnAskForNotificationPermission.RemoveListener(this);
  PushMessaging::Get().messageReceived.RemoveListener(this);
  PushMessaging::Get().tokenReceived.RemoveListener(this);
  if (Instance == this) Instance = nullptr;
}

void PushMessagingNotification::InitializeMessaging() {
  auto& sdk = PushMessaging::Get();
  // The flag keeps a repeated call from adding the listeners again; the permission request below
  // is made on every call.
  if (!isMessagingInitialized) {
    sdk.messageReceived.AddListener(this, [](const PushMessaging::Message& message) {
      engine::Log::Info("Received a new message from: " + message.from);
    });
    // The token is a credential: that it came is all the log says.
    sdk.tokenReceived.AddListener(
        this, [](const std::string&) { engine::Log::Info("Received a push messaging registration token"); });
    engine::Log::Info("Push messaging initialised");
  }
  engine::Ref<PushMessagingNotification> self(this);
  sdk.RequestPermission([self] {
    auto* me = self.get();
    if (!me) return;
    // The flow is looked up when the request ends, not when it starts, and may be absent by then.
    // It learns only that the request is over, not what the player chose.
    if (auto* flow = me->world().FindObjectOfType<FTUEManager>(true)) flow->OnPermissionEnd();
  });
  isMessagingInitialized = true;
}

}  // namespace Orvane::Common::UI
