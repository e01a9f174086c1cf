/*
 * Moves the bodies in fixed steps against axis-aligned world boxes; it never turns them. Install
 * hooks Step into the world's FixedStep stage, and Register and Unregister keep the lists it works
 * on. A step gathers the solid boxes once, then takes one body after another through velocity, a
 * sweep along each axis, push-out and ground friction. Each body is moved at once, so later bodies
 * meet it at its new place.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Vector3 PhysicsWorld::gravity{0, -9.81f, 0};

namespace {

// Boxes that overlap by less than this only touch: a body placed exactly on
// a box (up to rounding) neither sinks nor is pushed.
constexpr float kTolerance = 1e-4f;
// Leaving one box can push a body into another, so the push-out repeats up to this often; what
// still overlaps is taken up again in the next step.
constexpr int kDepenetrationPasses = 4;

std::vector<Rigidbody*> g_bodies;
std::vector<BoxCollider*> g_colliders;
World* g_installed = nullptr;
// g_installed is cleared as well, or a new World at the same address would be taken for the old
// one and get no hook.
StaticReset resetPhysics([] {
  g_bodies.clear();
  g_colliders.clear();
  g_installed = nullptr;
  PhysicsWorld::gravity = Vector3(0, -9.81f, 0);
});

bool IsDynamic(const Rigidbody* b) { return b && !b->isKinematic && b->isActiveAndEnabled(); }

struct Shape {
  BoxCollider* collider;
  Rigidbody* owner;    // the attached body, if any
  Rigidbody* dynamic;  // the owner when it is dynamic, else null (immovable)
};

void MoveBody(Rigidbody* body, const Vector3& delta) {
  Transform* t = body->transform();
  t->SetPosition(t->position() + delta);
}

// Zero or negative mass counts as 1, so the divisions by m + mo stay valid.
float Mass(const Rigidbody* b) { return b->mass > 0 ? b->mass : 1.0f; }

}  // namespace

void PhysicsWorld::Install(World& world) {
  // A second hook in the same world would run the physics twice per fixed step.
  if (g_installed == &world) return;
  g_installed = &world;
  world.AddStageHook(World::Stage::FixedStep, [](World& w) { Step(static_cast<float>(w.fixedDeltaTime())); });
}

void PhysicsWorld::Register(Rigidbody* body) {
  if (std::find(g_bodies.begin(), g_bodies.end(), body) == g_bodies.end()) g_bodies.push_back(body);
}
void PhysicsWorld::Unregister(Rigidbody* body) { std::erase(g_bodies, body); }
void PhysicsWorld::Register(BoxCollider* c) {
  if (std::find(g_colliders.begin(), g_colliders.end(), c) == g_colliders.end()) g_colliders.push_back(c);
}
void PhysicsWorld::Unregister(BoxCollider* c) { std::erase(g_colliders, c); }
const std::vector<Rigidbody*>& PhysicsWorld::bodies() { return g_bodies; }
const std::vector<BoxCollider*>& PhysicsWorld::colliders() { return g_colliders; }

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  std::vector<Shape> shapes;
  for (BoxCollider* c : g_colliders) {
    if (c->isTrigger || !c->isActiveAndEnabled()) continue;
    Rigidbody* owner = c->attachedRigidbody();
    // A kinematic body's box has an owner but no dynamic: it blocks and pushes others without
    // giving way.
    shapes.push_back({c, owner, IsDynamic(owner) ? owner : nullptr});
  }

  const std::vector<Rigidbody*> bodies = g_bodies;
  for (Rigidbody* body : bodies) {
    if (!body->isActiveAndEnabled()) continue;
    // Clearing these keeps forces from piling up and being released when the body becomes dynamic
    // again.
    if (body->isKinematic) {
      body->velocity = Vector3(0);
      body->pendingAcceleration_ = Vector3(0);
      body->grounded_ = false;
      continue;
    }

    Vector3& v = body->velocity;
    if (body->useGravity) v += gravity * dt;
    v += body->pendingAcceleration_ * dt;
    body->pendingAcceleration_ = Vector3(0);
    // Dividing slows the body but cannot reverse it, however large the drag: drag 5 at dt 0.02
    // keeps 1 / 1.1, about 0.91 of the speed.
    if (body->drag > 0) v *= 1.0f / (1.0f + body->drag * dt);

    bool haveBox = false;
    Bounds box;
    float ownFriction = 0;
    int ownCount = 0;
    // All boxes of the body, including those on its children, are merged into one enclosing box
    // with their mean friction.
    for (const Shape& s : shapes) {
      if (s.owner != body) continue;
      Bounds b = s.collider->bounds();
      if (haveBox) box.Encapsulate(b);
      else box = b;
      haveBox = true;
      ownFriction += s.collider->friction;
      ++ownCount;
    }
    // Without a solid box there is nothing to collide with, so the body moves freely.
    if (!haveBox) {
      MoveBody(body, v * dt);
      body->grounded_ = false;
      continue;
    }
    ownFriction /= static_cast<float>(ownCount);

    bool grounded = false;
    float groundFriction = 0;
    const float m = Mass(body);

    // Sweep along each axis, vertical first so a falling body lands before
    // it slides.
    for (int axis : {1, 0, 2}) {
      const float d = v[axis] * dt;
      if (d == 0) continue;
      Vector3 step(0);
      step[axis] = d;
      // Covers the whole path from start to end, so a fast body cannot jump over a thin box.
      Bounds swept = box;
      swept.Encapsulate(box.Shifted(step));
      float allowed = d;
      const Shape* hit = nullptr;
      for (const Shape& s : shapes) {
        if (s.owner == body) continue;
        Bounds o = s.collider->bounds();
        // Boxes already overlapping are left to the push-out below.
        if (!swept.Intersects(o, kTolerance) || box.Intersects(o, kTolerance)) continue;
        if (d > 0) {
          // The nearest box limits the move: with d = 0.2 and a gap of 0.05 the body moves 0.05.
          // Boxes within the tolerance can give a negative gap, and the clamp keeps that from
          // moving the body backwards.
          float gap = std::max(0.0f, o.min[axis] - box.max[axis]);
          if (gap < allowed) {
            allowed = gap;
            hit = &s;
          }
        } else {
          float gap = std::min(0.0f, o.max[axis] - box.min[axis]);
          if (gap > allowed) {
            allowed = gap;
            hit = &s;
          }
        }
      }
      Vector3 move(0);
      move[axis] = allowed;
      if (allowed != 0) {
        MoveBody(body, move);
        box = box.Shifted(move);
      }
      if (!hit) continue;
      // Gravity gives a resting body a small fall in each step, about 0.004 at dt 0.02, so it
      // meets the floor again and stays grounded.
      if (axis == 1 && d < 0) {
        grounded = true;
        groundFriction = hit->collider->friction;
      }
      if (hit->dynamic && axis != 1) {
        // A push: both go on with the momentum they share.
        Rigidbody* other = hit->dynamic;
        const float mo = Mass(other);
        // Mass 1 at speed 4 meeting a resting mass 3 leaves both at speed 1.
        const float shared = (m * v[axis] + mo * other->velocity[axis]) / (m + mo);
        v[axis] = shared;
        other->velocity[axis] = shared;
      } else {
        v[axis] = 0;
      }
    }

    // Push out of boxes that came into this one by themselves.
    for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
      bool pushed = false;
      for (const Shape& s : shapes) {
        if (s.owner == body) continue;
        Bounds o = s.collider->bounds();
        if (!box.Intersects(o, kTolerance)) continue;
        int axis = 0;
        float push = 0;
        // Finds the shortest way out over the three axes: a body sunk 0.1 into a wide floor is
        // lifted by 0.1 rather than moved sideways.
        for (int a = 0; a < 3; ++a) {
          const float up = o.max[a] - box.min[a];    // move this way (+) to clear it
          const float down = o.min[a] - box.max[a];  // or this way (-)
          const float best = std::fabs(up) <= std::fabs(down) ? up : down;
          if (a == 0 || std::fabs(best) < std::fabs(push)) {
            axis = a;
            push = best;
          }
        }
        Vector3 mine(0);
        // Two dynamic bodies share the push, the lighter one moving further: for a push of 0.4
        // with m = 1 and mo = 3, this body moves 0.3 and the other -0.1.
        if (s.dynamic) {
          const float mo = Mass(s.dynamic);
          mine[axis] = push * mo / (m + mo);
          Vector3 theirs(0);
          theirs[axis] = -push * m / (m + mo);
          MoveBody(s.dynamic, theirs);
        } else {
          mine[axis] = push;
        }
        MoveBody(body, mine);
        box = box.Shifted(mine);
        // Stops only motion into the box; speed that already leads out of it is kept.
        if (v[axis] * push < 0) v[axis] = 0;
        if (axis == 1 && push > 0) {
          grounded = true;
          groundFriction = s.collider->friction;
        }
        pushed = true;
      }
      if (!pushed) break;
    }

    if (grounded) {
      // Friction takes a fixed amount off the horizontal speed: 0.6 on both sides at dt 0.02 gives
      // 0.6 * 9.81 * 0.02, about 0.118. A body at or below that stops, which also keeps a speed of
      // zero out of the division below.
      const float mu = (ownFriction + groundFriction) * 0.5f;
      const float slow = mu * std::fabs(gravity.y) * dt;
      const float speed = std::sqrt(v.x * v.x + v.z * v.z);
      if (speed <= slow) {
        v.x = 0;
        v.z = 0;
      } else {
        const float k = (speed - slow) / speed;
        v.x *= k;
        v.z *= k;
      }
    }
    body->grounded_ = grounded;
  }
}

}  // namespace engine
