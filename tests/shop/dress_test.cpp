// The player figure's applier on the authored templates: ApplyDress with what the profile has in
// use, each Change* as a server's dress list calls them (ids outside a list included), hair
// replaced and bound to the head bone, decals shown and hidden, and the decal bake cycle.
#include "shop_fixture.h"

#include "src/data/data_bplayer.h"
#include "src/game/basketball_player.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/transform.h"
#include "engine/platform/decal.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/skinned_mesh_renderer.h"

namespace shop_test {
namespace {

using swish::BplayerDecalPosType;
using swish::BplayerDecorConfig;
using swish::BplayerDressType;
using swish::DataBplayerDressUse;

// Dresses figures made from the player templates and reads the outcome from their materials, child
// objects and decal projectors instead of the profile. Choices are stored through
// DataBplayerDressUse before ApplyDress or RefreshDressSelf reads them, which is why SetUp opens
// the saved state; the Change* calls take their ids directly. ApplyDress and the Change* calls set
// materials at once, while the bake cycle needs frames to be pumped. The helpers find parts by
// fixed paths in the templates, so renaming a node there breaks the tests here.
class Dress : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        OpenSavedState();
    }
    // ASSERT cannot be used in a function that returns a value, so a missing template is recorded
    // as a failure and null goes back to the caller.
    GameObject* Figure(int playerId) {
        GameObject* f = engine::Instantiate("Templates/Players/player_" + std::to_string(playerId));
        EXPECT_NE(f, nullptr);
        return f;
    }
    static BplayerDecorConfig* Decor(GameObject* f) { return f->GetComponent<BplayerDecorConfig>(); }
    static engine::SkinnedMeshRenderer* Body(GameObject* f) {
        return f->transform()->Find("Model")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    }
    // The names of the body's materials: skin, clothes, shoes, eyes.
    static std::vector<std::string> Slots(GameObject* f) {
        // An empty slot still gets an entry, \"-\", so positions stay fixed: 0 is skin, 1 clothes,
        // 2 shoes. Several tests index by these numbers.
        std::vector<std::string> out;
        for (const auto& m : Body(f)->sharedMaterials) out.push_back(m ? m->name : "-");
        return out;
    }
    // The figure's direct children tagged "hair" that are not being destroyed.
    static std::vector<GameObject*> Hair(GameObject* f) {
        std::vector<GameObject*> out;
        for (int i = 0; i < f->transform()->childCount(); ++i) {
            GameObject* c = f->transform()->GetChild(i)->gameObject();
            // A replaced hair can remain a child until its destruction completes; leaving it out
            // keeps the count to what the figure really wears.
            if (c->CompareTag("hair") && !c->isDestroying()) out.push_back(c);
        }
        return out;
    }
    static engine::DecalProjector* Projector(GameObject* f, const char* path) {
        return f->transform()->Find(path)->gameObject()->GetComponent<engine::DecalProjector>();
    }
    // The cast gives null both for no material and for one of another type, and either case reads
    // as \"-\".
    static std::string MaterialName(const engine::DecalProjector* p) {
        auto m = std::dynamic_pointer_cast<engine::Material>(p->material);
        return m ? m->name : "-";
    }
};

TEST_F(Dress, NothingStoredWearsSkinClothesAndHairOneAndNoDecals) {
    GameObject* f = Figure(2);  // player 2's lists start with its own look
    // Without this the check below would also pass if ApplyDress left the projector alone; it has
    // to switch it off.
    Projector(f, "Model/Body/DecalChest")->rendererEnabled = true;  // left on by an earlier dress
    swish::BplayerSelect::ApplyDress(f, 2);
    world->Frame();
    EXPECT_EQ(Slots(f), (std::vector<std::string>{"skin_light", "clothes_blue", "shoes_black", "eyes"}));
    ASSERT_EQ(Hair(f).size(), 1u);
    // A hair id is a place in this player's own list, not the number in the object's name: id 1
    // here gives hair_3.
    EXPECT_EQ(Hair(f)[0]->name(), "hair_3") << "player 2's hair 1";
    EXPECT_FALSE(Projector(f, "Model/Body/DecalChest")->rendererEnabled);
    EXPECT_FALSE(Projector(f, "Model/Head/DecalHead")->rendererEnabled);
}

TEST_F(Dress, ApplyDressPutsOnWhatTheProfileHasInUse) {
    DataBplayerDressUse& use = DataBplayerDressUse::getInstance();
    // The stores are asserted because a refused choice would leave the default in use, and the
    // look checked below would then mean nothing.
    ASSERT_TRUE(use.Use(1, BplayerDressType::SKIN, 3));
    ASSERT_TRUE(use.Use(1, BplayerDressType::CLOTHES, 2));
    ASSERT_TRUE(use.Use(1, BplayerDressType::HAIR, 2));
    ASSERT_TRUE(use.Use(1, BplayerDressType::SHOES, 3));
    ASSERT_TRUE(use.UseDecal(1, BplayerDecalPosType::CHEST, 4));
    GameObject* f = Figure(1);
    // Read before dressing, so the comparison shows that the stored shoes 3 leave this slot as the
    // template had it.
    const auto shoes = Slots(f)[2];
    swish::BplayerSelect::ApplyDress(f, 1);
    world->Frame();
    EXPECT_EQ(Slots(f), (std::vector<std::string>{"skin_dark", "clothes_blue", shoes, "eyes"})) << "shoes are not worn";
    ASSERT_EQ(Hair(f).size(), 1u);
    EXPECT_EQ(Hair(f)[0]->name(), "hair_2");
    const engine::DecalProjector* chest = Projector(f, "Model/Body/DecalChest");
    EXPECT_TRUE(chest->rendererEnabled);
    EXPECT_EQ(MaterialName(chest), "decal_4");
    EXPECT_FALSE(Projector(f, "Model/Head/DecalHead")->rendererEnabled);

    // The same projector goes through decal 4, then 0, then 5. No frame is pumped after these two
    // ApplyDress calls, so the renderer flag and the material must change within the call itself.
    ASSERT_TRUE(use.UseDecal(1, BplayerDecalPosType::CHEST, 0));
    swish::BplayerSelect::ApplyDress(f, 1);
    EXPECT_FALSE(chest->rendererEnabled) << "decal 0 hides the position";
    ASSERT_TRUE(use.UseDecal(1, BplayerDecalPosType::CHEST, 5));
    swish::BplayerSelect::ApplyDress(f, 1);
    EXPECT_TRUE(chest->rendererEnabled);
    EXPECT_EQ(MaterialName(chest), "decal_5");
}

// A server's dress list holds any number: each entry as the versus figure maker applies it.
TEST_F(Dress, DressListEntriesOutsideTheListsKeepOrFallBack) {
    struct Case {
        const char* what;
        BplayerDressType type;
        int32_t id;
        std::vector<std::string> slots;  // skin, clothes after the change
        bool error;
    };
    // Skin and clothes treat a bad id differently: skin 0 and 99 leave skin_tan on and log an
    // error, while clothes 77 end as clothes_red without one.
    const Case cases[] = {
        {"SKIN 0", BplayerDressType::SKIN, 0, {"skin_tan", "clothes_red"}, true},
        {"SKIN 99", BplayerDressType::SKIN, 99, {"skin_tan", "clothes_red"}, true},
        {"SKIN 3, the last", BplayerDressType::SKIN, 3, {"skin_dark", "clothes_red"}, false},
        {"CLOTHES 77: the first clothes", BplayerDressType::CLOTHES, 77, {"skin_tan", "clothes_red"}, false},
        {"CLOTHES 4", BplayerDressType::CLOTHES, 4, {"skin_tan", "clothes_gold"}, false},
        {"SHOES 2: nothing changes", BplayerDressType::SHOES, 2, {"skin_tan", "clothes_red"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new figure for each row, so every case starts from skin_tan and clothes_red and no
        // earlier change carries over.
        GameObject* f = Figure(1);
        const auto before = Slots(f);
        // The error count runs on across the rows, so a row is judged by whether it grew: the two
        // bad skins raise it, the other four must not.
        const int errors = Errors();
        BplayerDecorConfig* d = Decor(f);
        switch (c.type) {
            case BplayerDressType::SKIN: d->ChangeSkin(c.id); break;
            case BplayerDressType::CLOTHES: d->ChangeClothes(c.id); break;
            // Whatever is not skin or clothes goes to ChangeShoes, so a row of another type needs
            // a case of its own.
            default: d->ChangeShoes(c.id); break;
        }
        const auto after = Slots(f);
        EXPECT_EQ((std::vector<std::string>{after[0], after[1]}), c.slots);
        EXPECT_EQ(after[2], before[2]);
        EXPECT_EQ(Errors() > errors, c.error);
        engine::DestroyImmediate(f);
    }
    // The message names the range, 1 to 3, which matches the last row that is accepted, skin 3. No
    // uid is set on these figures, and the prefix then reads -1.
    EXPECT_TRUE(LogHas("[-1]BplayerDecorConfig.ChangeSkin 0: no such skin (1 to 3); the skin stays"));
}

TEST_F(Dress, EachChangeLogsTheFiguresUid) {
    GameObject* f = Figure(1);
    Decor(f)->ChangeSkin(2);
    Decor(f)->ChangeClothes(3);
    Decor(f)->ChangeHair(1);
    EXPECT_EQ(LogCount("[-1]BplayerDecorConfig.ChangeSkin 2"), 1);
    EXPECT_EQ(LogCount("[-1]BplayerDecorConfig.ChangeClothes 3"), 1);
    EXPECT_EQ(LogCount("[-1]BplayerDecorConfig.ChangeHair 1"), 1);
}

TEST_F(Dress, TwoHairChangesInOneFrameLeaveOneHairBoundToTheHeadBone) {
    GameObject* f = Figure(1);
    // hair_2 is put on and replaced before a frame has passed, so both it and the template's hair
    // have to be gone at the end.
    Decor(f)->ChangeHair(2);
    Decor(f)->ChangeHair(3);
    world->Frame();
    const auto hair = Hair(f);
    ASSERT_EQ(hair.size(), 1u);
    EXPECT_EQ(hair[0]->name(), "hair_3");
    auto* skin = hair[0]->GetComponent<engine::SkinnedMeshRenderer>();
    engine::Transform* head = f->GetComponent<swish::BasketballPlayer>()->boneHead.get();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(skin->rootBone.get(), head);
    // Asserted before bones[0] is read; the hair hangs on a single bone, the same transform as its
    // root.
    ASSERT_EQ(skin->bones.size(), 1u);
    EXPECT_EQ(skin->bones[0].get(), head);
    // Bound: the hair is drawn where the head is, wherever the hair object stands.
    const engine::Vector3 drawn = skin->BoneMatrix(0).MultiplyPoint3x4({0, 0, 0});
    // The hair's own origin, taken through the bone matrix, must land on the head; the small
    // tolerance absorbs float rounding.
    EXPECT_LT(engine::Vector3::Distance(drawn, head->position()), 1e-4f);
}

TEST_F(Dress, ADecalPositionsMaterialsMapByTheIdInTheirNamesTheLaterWinning) {
    struct Case {
        std::string name;
        int32_t id;
    };
    // The id is the number after the first underscore, and later parts are ignored: badge_7_big
    // gives 7. No underscore, nothing after it or no digits there all give 0.
    for (const Case& c : {Case{"decal_3", 3}, Case{"decal_12", 12}, Case{"badge_7_big", 7}, Case{"decal", 0},
                          Case{"decal_x", 0}, Case{"decal_", 0}})
        EXPECT_EQ(swish::PlayerDecalPosConfig::MaterialNameToId(c.name), c.id) << c.name;
    swish::PlayerDecalPosConfig pos;
    pos.materials = {engine::Material::Create("decal_3"), engine::Material::Create("decal_12"),
                     engine::Material::Create("decal_3")};
    // The map is built from the list as it stands now, so the materials must be assigned first.
    // Entries 0 and 2 both claim id 3 and entry 2, written last, keeps it.
    pos.InitMaterialMap();
    EXPECT_EQ(pos.getMaterialById(3), pos.materials[2]) << "the later of two with one id";
    EXPECT_EQ(pos.getMaterialById(12), pos.materials[1]);
    // The fallback is entry 0 of the list, not whatever the map holds for some id; entry 0 itself
    // lost its place in the map to entry 2.
    EXPECT_EQ(pos.getMaterialById(7), pos.materials[0]) << "an id without a material: the first";
}

// The bake cycle: baked off at once; at the end of that frame the projector and its renderer are
// on (id > 0) with the material; at the end of the next frame baked is on again.
TEST_F(Dress, RefreshDressSelfBakesEachDecalOverTwoFrames) {
    ASSERT_TRUE(DataBplayerDressUse::getInstance().UseDecal(1, BplayerDecalPosType::HEAD, 2));
    GameObject* f = Figure(1);
    // RefreshDressSelf takes no player id, so the figure's own config must say whose stored look
    // to read; here that is player 1, with head decal 2.
    f->GetComponent<swish::BplayerConfig>()->playerId = 1;
    engine::DecalProjector* head = Projector(f, "Model/Head/DecalHead");
    engine::DecalProjector* chest = Projector(f, "Model/Body/DecalChest");
    // Turned on so that the cycle has something to switch off for a position with id 0.
    chest->rendererEnabled = true;
    ASSERT_TRUE(head->baked);
    Decor(f)->RefreshDressSelf();
    EXPECT_FALSE(head->baked);
    EXPECT_FALSE(head->rendererEnabled) << "not before the end of the frame";
    world->Frame();
    EXPECT_TRUE(head->enabled());
    EXPECT_TRUE(head->rendererEnabled);
    EXPECT_EQ(MaterialName(head), "decal_2");
    EXPECT_FALSE(head->baked);
    // An id of 0 turns off the projector as well as its renderer, yet the position still goes
    // through the cycle and ends baked.
    EXPECT_FALSE(chest->enabled()) << "no chest decal: projector and renderer off";
    EXPECT_FALSE(chest->rendererEnabled);
    world->Frame();
    EXPECT_TRUE(head->baked);
    EXPECT_TRUE(chest->baked);
}

// A showcase runs the cycle on itself; the figure going between the frames leaves it nothing to
// touch.
TEST_F(Dress, ABakeCycleWhoseFigureIsDestroyedMeanwhileTouchesNothing) {
    GameObject* f = Figure(1);
    engine::Ref<engine::DecalProjector> head(Projector(f, "Model/Head/DecalHead"));
    // The routine belongs to this other object, so destroying the figure does not stop it; it
    // wakes up again and finds its projector gone.
    auto* showcase = GameObject::Create("Showcase")->AddComponent<swish::BplayerSelect>();
    // Id 1 is above 0, so the first half turns the renderer on; that is checked after one frame to
    // prove the routine had started before the figure goes.
    showcase->StartRoutine(BplayerDecorConfig::DecalSetBaked(head, Decor(f)->decals[0].getMaterialById(1), 1));
    world->Frame();
    EXPECT_TRUE(head->rendererEnabled);
    engine::DestroyImmediate(f);
    // Counted after the destruction, so the comparison covers just the frames in which the routine
    // resumes.
    const int errors = Errors();
    world->Frames(2);
    EXPECT_FALSE(head);
    EXPECT_EQ(Errors(), errors);
}

}  // namespace
}  // namespace shop_test
