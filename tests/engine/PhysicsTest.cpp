// Rigid bodies on box colliders at the fixed step: landing, resting, riding
// a rising podium, forces and pushes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Moves its object up at a set speed in Update until a height, as the
// podiums do.
class Riser : public MonoBehaviour {
 public:
  // Units per second; at 60 frames a second, 0.5 is about 0.0083 a frame.
  float speed = 0.5f;
  float top = 0;
  // Off at first, so a test can let a body settle on the podium before it moves.
  bool rising = false;
  void Update() override {
    Vector3 p = transform()->position();
    // The height is tested before the step and the step is not cut short, so the object can end up
    // to one frame's climb above top.
    if (rising && p.y < top) transform()->SetPosition(p + Vector3(0, speed * Time::deltaTime(), 0));
  }
};

class PhysicsTest : public testing_support::WorldTest {
 protected:
  // Gives a collider without a body, which stays where it is put. The size is the full edge
  // length, so a box reaches half of it to either side of its position.
  GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size) {
    GameObject* go = world->CreateGameObject(name);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  Rigidbody* Body(const std::string& name, const Vector3& position, const Vector3& size = Vector3(1)) {
    return Box(name, position, size)->AddComponent<Rigidbody>();
  }
  static float Bottom(GameObject* go) { return go->GetComponent<BoxCollider>()->bounds().min.y; }
  static float Top(GameObject* go) { return go->GetComponent<BoxCollider>()->bounds().max.y; }
};

TEST_F(PhysicsTest, FallingBodyComesToRestOnTheBoxBelowWithoutJitter) {
  Box("Floor", Vector3(0, 0, 0), Vector3(4, 1, 4));
  Rigidbody* bear = Body("Bear", Vector3(0.3f, 3, -0.2f));
  // Half a second of falling covers about 1.2 units, from 3 to roughly 1.8, still well above the
  // resting height of 1.
  Frames(30);
  EXPECT_LT(bear->position().y, 3.0f);
  EXPECT_LT(bear->velocity.y, 0.0f);
  EXPECT_FALSE(bear->isGrounded());

  Frames(150);
  // The floor's top is at 0.5 and the bear is half a unit from centre to underside: 0.5 + 0.5 = 1.
  EXPECT_NEAR(bear->position().y, 1.0f, 1e-5f) << "resting on top, not sunk into the floor";
  EXPECT_EQ(bear->velocity, Vector3(0));
  EXPECT_TRUE(bear->isGrounded());
  EXPECT_FLOAT_EQ(bear->position().x, 0.3f);
  EXPECT_FLOAT_EQ(bear->position().z, -0.2f);
  const Vector3 rest = bear->position();
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // Compared exactly, without tolerance, so even a tiny correction from one step to the next
    // fails the test.
    ASSERT_EQ(bear->position(), rest) << "moved at frame " << frame;
  }
}

TEST_F(PhysicsTest, BodyRidesABoxRisingUnderIt) {
  // The podium may be a bare collider moved by code or a kinematic body.
  for (bool kinematicBody : {false, true}) {
    SCOPED_TRACE(kinematicBody ? "kinematic podium" : "bare podium");
    Restart();
    // The podium's top is at -1.6 + 0.5 = -1.1 and the bear's underside starts at -0.5, so it
    // first drops 0.6 and has a second to settle.
    GameObject* podium = Box("Podium", Vector3(0, -1.6f, 0), Vector3(1.2f, 1, 1.2f));
    if (kinematicBody) podium->AddComponent<Rigidbody>()->isKinematic = true;
    auto* riser = podium->AddComponent<Riser>();
    riser->top = -0.4f;
    Rigidbody* bear = Body("Bear", Vector3(0, 0, 0), Vector3(0.8f, 1, 0.8f));
    Frames(60);
    ASSERT_NEAR(Bottom(bear->gameObject()), Top(podium), 1e-4f);

    riser->rising = true;
    // The climb from -1.6 to -0.4 takes 1.2 / 0.5 = 2.4 s, or 144 frames, so these 180 cover the
    // ride and the stop at the top.
    for (int i = 0; i < 180; ++i) {
      Frames(1);
      const float gap = Bottom(bear->gameObject()) - Top(podium);
      // Between physics steps the podium may rise into the bear by up to
      // two frames' climb; the next step lifts it back on top.
      ASSERT_GE(gap, -0.5f * 2.0f / 60.0f - 1e-4f) << "sank into the podium at frame " << frame;
      ASSERT_LE(gap, 1e-4f) << "left the podium at frame " << frame;
    }
    EXPECT_GE(podium->transform()->position().y, -0.4f);
    Frames(30);
    EXPECT_NEAR(Bottom(bear->gameObject()), Top(podium), 1e-4f);
    EXPECT_EQ(bear->velocity, Vector3(0));
    EXPECT_EQ(podium->transform()->position().x, 0.0f) << "the podium itself is never pushed";
  }
}

TEST_F(PhysicsTest, KinematicBodyHoldsUntilReleasedThenDrops) {
  Box("Podium", Vector3(0, -1.6f, 0), Vector3(1, 1, 1));
  Rigidbody* bear = Body("Bear", Vector3(0, 1, 0));
  bear->isKinematic = true;
  bear->useGravity = false;
  // Set on purpose, to show that a kinematic body neither moves by it nor keeps it.
  bear->velocity = Vector3(0, 5, 0);
  Frames(60);
  EXPECT_EQ(bear->position(), Vector3(0, 1, 0));
  EXPECT_EQ(bear->velocity, Vector3(0)) << "a kinematic body has no velocity of its own";

  bear->isKinematic = false;
  Frames(60);
  EXPECT_EQ(bear->position(), Vector3(0, 1, 0)) << "no gravity yet";
  bear->useGravity = true;
  Frames(120);
  // Podium centre, half the podium and half the bear: -1.6 + 0.5 + 0.5 = -0.6.
  EXPECT_NEAR(bear->position().y, -0.6f, 1e-5f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirNamesSay) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one 0.02 s step, mass 2, push 10
  };
  // Force is divided by mass and spread over the step: 10 / 2 * 0.02 = 0.1. Acceleration leaves
  // out the mass: 10 * 0.02 = 0.2. Impulse leaves out the time: 10 / 2 = 5. VelocityChange leaves
  // out both.
  const Case cases[] = {{ForceMode::Force, 0.1f},
                        {ForceMode::Acceleration, 0.2f},
                        {ForceMode::Impulse, 5.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Restart();
    Rigidbody* body = Body("Ball", Vector3(0, 10, 0));
    body->mass = 2;
    body->useGravity = false;
    body->AddForce(Vector3(10, 0, 0), c.mode);
    // Two frames are 0.033 s, past the step at 0.02 but short of 0.04. Five frames in all are
    // 0.083 s, past the fourth step at 0.08.
    Frames(2);  // exactly one fixed step
    EXPECT_FLOAT_EQ(body->velocity.x, c.expected);
    Frames(3);  // three more steps: a force acts for one step only
    EXPECT_FLOAT_EQ(body->velocity.x, c.expected);
  }
}

TEST_F(PhysicsTest, PushedBoxShovesTheOneAheadWithoutPassingThrough) {
  Box("Floor", Vector3(0, 0, 0), Vector3(40, 1, 40));
  Rigidbody* pushed = Body("Opponent1", Vector3(0, 1, 0));
  // The boxes are one unit deep, so the front at 0.5 and the back at 1.0 leave a gap of 0.5 to
  // cross before they touch.
  Rigidbody* ahead = Body("Opponent2", Vector3(0, 1, 1.5f));
  Frames(10);
  pushed->AddForce(Vector3(0, 0, 300), ForceMode::Force);
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    const float behind = pushed->gameObject()->GetComponent<BoxCollider>()->bounds().max.z;
    const float front = ahead->gameObject()->GetComponent<BoxCollider>()->bounds().min.z;
    ASSERT_LE(behind, front + 1e-3f) << "passed through at frame " << frame;
  }
  // It started at 1.5 and had no force of its own, so the distance came from the contact.
  EXPECT_GT(ahead->position().z, 1.8f) << "the push carried over";
  EXPECT_GT(pushed->position().z, 0.3f);
  EXPECT_EQ(pushed->velocity, Vector3(0)) << "friction stops them";
  EXPECT_EQ(ahead->velocity, Vector3(0));
  EXPECT_NEAR(pushed->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(ahead->position().y, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, TriggersAndDisabledCollidersStopNothing) {
  GameObject* trigger = Box("Trigger", Vector3(0, 0, 0), Vector3(4, 1, 4));
  trigger->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* off = Box("Off", Vector3(0, -3, 0), Vector3(4, 1, 4));
  off->GetComponent<BoxCollider>()->SetEnabled(false);
  Box("Floor", Vector3(0, -6, 0), Vector3(4, 1, 4));
  Rigidbody* bear = Body("Bear", Vector3(0, 2, 0));
  Frames(240);
  // The bear falls through both boxes to the floor, whose top is at -5.5, and rests half a unit
  // above it.
  EXPECT_NEAR(bear->position().y, -5.0f, 1e-5f);
}

TEST_F(PhysicsTest, GravityIsResetWithEveryWorld) {
  // Gravity is static and would outlive this world, so Restart has to put the default back for the
  // tests that follow.
  PhysicsWorld::gravity = Vector3(0, -1, 0);
  Restart();
  EXPECT_EQ(PhysicsWorld::gravity, Vector3(0, -9.81f, 0));
  EXPECT_TRUE(PhysicsWorld::bodies().empty());
}

}  // namespace
