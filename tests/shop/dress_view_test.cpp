// The dressed figures and painted poles as the window draws them, in a hidden 540 x 960 window:
// four figures seen from the front, each dressed by ApplyDress from a stored look, and poles of
// two models, one in a stored paint. The clothes, the chest decal and the paint are checked by
// colour where the camera projects them. SWISH_SHOP_SHOTS=DIR keeps the pictures. Skips when
// no GL context can be made.
#include "shop_fixture.h"
#include "tests/render/describe_color.h"
#include "tests/render/hidden_window.h"

#include "src/data/data_bplayer.h"
#include "src/data/data_pole_dress.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/transform.h"
#include "engine/render/image.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/render_settings.h"

#include <cstdlib>
#include <filesystem>

namespace shop_test {
namespace {

using engine::Color32;
using engine::Vector3;
using swish::BplayerDecalPosType;
using swish::BplayerDressType;

// Lit colours keep their hue: the strongest channel and how far it leads.
bool Blueish(Color32 c) { return c.b > 110 && c.b > c.r + 50 && c.b > c.g + 20; }
bool Greenish(Color32 c) { return c.g > 80 && c.g > c.r + 40 && c.g > c.b + 15; }
bool Goldish(Color32 c) { return c.r > 150 && c.g > 90 && c.b < 70; }
bool Reddish(Color32 c) { return c.r > 110 && c.g < 60 && c.b < 60; }
bool White(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class DressView : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        OpenSavedState();
        ok = InstallHiddenWindow();
    }

    void Camera(const Vector3& at, const Vector3& euler, float fov) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(at);
        cam->transform()->SetRotation(engine::Quaternion::Euler(euler.x, euler.y, euler.z));
        auto* c = cam->AddComponent<engine::Camera>();
        c->fieldOfView = fov;
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        c->backgroundColor = engine::Color(0.55f, 0.6f, 0.68f, 1);
        GameObject* light = GameObject::Create("Light");
        light->transform()->SetRotation(engine::Quaternion::Euler(40, 60, 0));
        light->AddComponent<engine::Light>()->type = engine::LightType::Directional;
        engine::RenderSettings::SetAmbientLight(engine::Color(0.5f, 0.52f, 0.56f, 1));
    }
    Vector3 Project(const Vector3& world) const { return engine::Camera::main()->WorldToScreenPoint(world); }
    engine::render::Bitmap Shot(const char* name) const {
        if (const char* dir = std::getenv("SWISH_SHOP_SHOTS"))
            engine::render::SaveScreenshot(std::filesystem::path(dir) / (std::string(name) + ".png"));
        return engine::render::CurrentWindow()->ReadPixels();
    }
    Color32 At(const engine::render::Bitmap& shot, const Vector3& world) const {
        const Vector3 p = Project(world);
        return shot.AtScreen(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static Vector3 PositionOf(GameObject* root, const char* path) { return root->transform()->Find(path)->position(); }

    bool ok = false;
};

TEST_F(DressView, FourFiguresShowTheirStoredClothesHairAndDecals) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    swish::DataBplayerDressUse& use = swish::DataBplayerDressUse::getInstance();
    // Player 1: light skin, green, round hair, a star on the forehead and a badge on the chest.
    ASSERT_TRUE(use.Use(1, BplayerDressType::SKIN, 2));
    ASSERT_TRUE(use.Use(1, BplayerDressType::CLOTHES, 3));
    ASSERT_TRUE(use.Use(1, BplayerDressType::HAIR, 2));
    ASSERT_TRUE(use.UseDecal(1, BplayerDecalPosType::HEAD, 1));
    ASSERT_TRUE(use.UseDecal(1, BplayerDecalPosType::CHEST, 3));
    // Player 2 as it comes; player 3 in gold with a ball on the chest; player 4 in red.
    ASSERT_TRUE(use.Use(3, BplayerDressType::CLOTHES, 2));
    ASSERT_TRUE(use.Use(3, BplayerDressType::HAIR, 3));
    ASSERT_TRUE(use.UseDecal(3, BplayerDecalPosType::CHEST, 5));
    ASSERT_TRUE(use.Use(4, BplayerDressType::SKIN, 2));
    ASSERT_TRUE(use.Use(4, BplayerDressType::CLOTHES, 4));
    ASSERT_TRUE(use.Use(4, BplayerDressType::HAIR, 2));

    Camera({-7.5f, 1.6f, 0}, {5, 90, 0}, 34);
    GameObject* figures[4];
    for (int i = 0; i < 4; ++i) {
        figures[i] = engine::Instantiate("Templates/Players/player_" + std::to_string(i + 1));
        ASSERT_NE(figures[i], nullptr);
        figures[i]->transform()->SetPosition({0, 0, -0.96f + 0.64f * i});
        swish::BplayerSelect::ApplyDress(figures[i], i + 1);
    }
    world->Frames(3);
    auto shot = Shot("figures");
    // Below the chest decal, the jersey.
    bool (*const clothes[4])(Color32) = {Greenish, Blueish, Goldish, Reddish};
    for (int i = 0; i < 4; ++i) {
        const Color32 c = At(shot, PositionOf(figures[i], "Model/Body") + Vector3(-0.15f, -0.2f, 0));
        EXPECT_TRUE(clothes[i](c)) << "player " << i + 1 << " clothes " << Describe(c);
    }
    const Color32 badge = At(shot, PositionOf(figures[0], "Model/Body/DecalChest"));
    EXPECT_TRUE(White(badge)) << "player 1's badge " << Describe(badge);
    const Color32 noDecal = At(shot, PositionOf(figures[1], "Model/Body/DecalChest"));
    EXPECT_TRUE(Blueish(noDecal)) << "player 2 has no chest decal " << Describe(noDecal);
}

TEST_F(DressView, PolesOfTwoModelsShowTheirPaints) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(swish::DataPoleDressUse::getInstance().UseColor(1, 3));  // pole 1 in blue
    Camera({-11, 2.4f, 0}, {2, 90, 0}, 40);
    GameObject* one = engine::Instantiate("Templates/Poles/pole_1");
    GameObject* six = engine::Instantiate("Templates/Poles/pole_6");
    // Turned to face the camera (their boards look along +x), side by side.
    for (GameObject* p : {one, six}) p->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));
    one->transform()->SetPosition({0, 0, -1.2f});
    six->transform()->SetPosition({0, 0, 1.2f});
    world->Frames(3);
    auto shot = Shot("poles");
    const Color32 blue = At(shot, PositionOf(one, "pole/Post") + Vector3(0, 0.9f, 0));
    EXPECT_TRUE(Blueish(blue)) << "pole 1's post in paint 3 " << Describe(blue);
    const Color32 gold = At(shot, PositionOf(six, "pole/Post") + Vector3(0, 0.9f, 0));
    EXPECT_TRUE(Goldish(gold)) << "pole 6's post in its paint 1 " << Describe(gold);
    const Color32 frame = At(shot, PositionOf(one, "Board/Frame/Top"));
    EXPECT_TRUE(Blueish(frame)) << "the board frame wears the paint " << Describe(frame);
}

}  // namespace
}  // namespace shop_test
