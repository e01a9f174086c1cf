// Cameras, renderers' materials and layers: the data the renderer draws.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/graphics/LayerMask.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Checks the data a renderer would draw from, without drawing: which camera is the main one and in
// what order cameras come, where their matrices put a point, which material a renderer holds and
// which layers a mask lets through. Cameras are built by the fixture's helper and found again
// through the static queries on Camera, which follow later changes to enabled and active state.
// Restart empties that camera list along with the world.
class CameraTest : public testing_support::WorldTest {
 protected:
  // The tag goes on the object before the camera is added, the depth after it. With no parent
  // given, the camera stands at the root.
  Camera* MakeCamera(const char* name, float depth, const char* tag = "Untagged", Transform* parent = nullptr) {
    GameObject* go = world->CreateGameObject(name, parent);
    go->tag = tag;
    auto* c = go->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
};

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheDeepestActiveOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* stage = MakeCamera("StageCamera", 0);
  Camera* win = MakeCamera("WinCamera", 2);
  EXPECT_EQ(Camera::main(), win);
  Camera* tagged = MakeCamera("Main", -1, "MainCamera");
  // The tag outranks depth: -1 is the lowest depth here and still wins over 2.
  EXPECT_EQ(Camera::main(), tagged);

  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), win);
  win->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), stage);
  // A disabled component and an inactive object both take a camera off the list.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{stage}));

  win->gameObject()->SetActive(true);
  tagged->SetEnabled(true);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{tagged, stage, win})) << "drawn by depth";
  Restart();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, CameraUnderAShakerHolderFollowsItsLocalPosition) {
  GameObject* shaker = world->CreateGameObject("Shaker");
  shaker->transform()->SetPosition(Vector3(0, 3, -5));
  Camera* cam = MakeCamera("RaceCamera", 0, "MainCamera", shaker->transform());
  const Vector3 rest = shaker->transform()->localPosition();
  shaker->transform()->SetLocalPosition(rest + Vector3(0.2f, -0.1f, 0));
  // The camera has no offset of its own, so it stands where its parent does: (0, 3, -5) + (0.2,
  // -0.1, 0) = (0.2, 2.9, -5).
  EXPECT_LT(glm::distance(cam->transform()->position(), Vector3(0.2f, 2.9f, -5)), 1e-6f);

  // A point straight ahead is in front (-z in camera space) and in the middle of the picture.
  const Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 10.0f;
  Vector4 v = cam->worldToCameraMatrix() * Vector4(ahead, 1);
  EXPECT_NEAR(v.z, -10.0f, 1e-4f);
  Vector4 clip = cam->projectionMatrix(9.0f / 16.0f) * v;
  // The projection gives homogeneous coordinates, so x and y mean a place in the picture only
  // after the division by w.
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
  EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);

  // A wider field of view draws a point off-centre nearer the middle.
  const Vector3 above = ahead + Vector3(0, 2, 0);
  // Changes the camera's field of view and returns the height of the point in the picture. The
  // point is 2 up at a distance of 10, a slope of 0.2, which is divided by the tangent of half the
  // angle: about 0.75 at 30 degrees and 0.2 at 90.
  auto screenY = [&](float fov) {
    cam->fieldOfView = fov;
    Vector4 c = cam->projectionMatrix(1.0f) * cam->worldToCameraMatrix() * Vector4(above, 1);
    return c.y / c.w;
  };
  EXPECT_GT(screenY(30), screenY(90));
}

TEST_F(CameraTest, MaterialIsCopiedOnceForItsRendererAndSharedOneStaysPut) {
  auto skin = std::make_shared<Material>("BearSkin", Color{0.5f, 0.3f, 0.1f, 1});
  skin->SetMainTexture("bear_fur");
  GameObject* a = world->CreateGameObject("BearA");
  GameObject* b = world->CreateGameObject("BearB");
  a->AddComponent<MeshFilter>(PrimitiveType::Capsule);
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<SkinnedMeshRenderer>();
  ra->SetSharedMaterial(skin);
  rb->SetSharedMaterial(skin);

  // The first call to material() makes the renderer's own copy; later calls hand back the same
  // pointer, so a change made through it stays visible.
  auto own = ra->material();
  EXPECT_NE(own, skin);
  EXPECT_EQ(own->name, "BearSkin (Instance)");
  EXPECT_EQ(own->mainTexture(), "bear_fur");
  EXPECT_EQ(ra->material(), own) << "copied once only";
  own->SetMainTextureOffset(Vector2(0.25f, 0));
  EXPECT_EQ(ra->material()->GetTextureOffset("_MainTex"), Vector2(0.25f, 0));
  EXPECT_EQ(skin->GetTextureOffset("_MainTex"), Vector2(0, 0)) << "the shared material is untouched";
  // The other renderer was never asked for material(), so it still points to the shared one and
  // made no copy.
  EXPECT_EQ(rb->sharedMaterial(), skin);

  // The boss's hurt flash swaps the material in and out.
  auto hurt = std::make_shared<Material>("Hurt", Color::Red());
  rb->SetMaterial(hurt);
  EXPECT_EQ(rb->material(), hurt) << "an assigned material is the renderer's own, not copied";
  rb->SetSharedMaterial(skin);
  EXPECT_EQ(rb->sharedMaterial()->color(), (Color{0.5f, 0.3f, 0.1f, 1}));
  EXPECT_EQ(a->GetComponent<MeshFilter>()->primitive, PrimitiveType::Capsule);
}

TEST_F(CameraTest, LayersHaveNamesAndCamerasDrawTheirMask) {
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  // An unknown name gives -1, which cannot be mistaken for a layer, since 0 is Default.
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  Camera* cam = MakeCamera("UICamera", 1);
  // The mask holds one bit per layer. With only UI in it, bit 5 is set and bit 0 is clear.
  cam->cullingMask = LayerMask::GetMask({"UI"});
  EXPECT_TRUE(cam->DrawsLayer(5));
  EXPECT_FALSE(cam->DrawsLayer(0));
  // All bits set. Layer 31 is the top bit of a 32-bit mask, the end of the range.
  cam->cullingMask = ~0;
  EXPECT_TRUE(cam->DrawsLayer(31));
}

}  // namespace
