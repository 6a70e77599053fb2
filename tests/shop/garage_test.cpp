// The garage of "Menu": the decor tabs, the item lists with their cells, and the decal groups,
// driven through the panel's own buttons where a player would touch them.
#include "showcase_fixture.h"

#include "src/main/setting_controller.h"
#include "src/shop/bplayer_decal_groups.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_decor_items.h"
#include "src/shop/bplayer_decors.h"

#include "engine/core/transform.h"
#include "engine/scene/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

using T = BplayerDressType;
const std::string G = "/MenuUI/NodeBplayers/";
const std::string Strip = G + "Decors/Strip/";

// SetUp stops short of opening the garage, so a test can first seed the dress stores, the unlocked
// players or the PlayerPrefs it needs and then call OpenGarage. The helpers look objects up by
// path on each call, so they see the cells and tabs as they are at that moment.
class GarageTest : public ShowcaseFixture {
protected:
    void SetUp() override {
        ShowcaseFixture::SetUp();
        engine::GameObject::Create("SettingController")->AddComponent<SettingController>();
    }
    void OpenGarage() {
        LoadHome();
        menu->EditBplayer();
        world.Frames(2);
    }
    BplayerDecorTab* Tab(const std::string& type) {
        engine::GameObject* go = Find(G + "Decors/Tabs/Tab_" + type);
        return go ? go->GetComponent<BplayerDecorTab>() : nullptr;
    }
    // The path ends at the list's Root, one level below its Items_ node.
    std::string List(const std::string& type) { return Strip + "Items_" + type + "/Root"; }
    // The cells of a list that are in it now, in order.
    std::vector<DressItem*> Cells(const std::string& type) {
        // Position in the result is child order, so in the clothes list index 0 is dress 1 and
        // index 3 is dress 4.
        std::vector<DressItem*> out;
        engine::Transform* content = Find(List(type) + "/Content")->transform();
        for (int i = 0; i < content->childCount(); ++i) out.push_back(content->GetChild(i)->gameObject()->GetComponent<DressItem>());
        return out;
    }
    // The result follows the fixed order of names below, not the order of touches. Comparing it
    // with a one-element vector therefore also proves that the other four tabs are unselected.
    std::vector<T> SelectedTabs() {
        std::vector<T> out;
        for (const char* t : {"CLOTHES", "SHOES", "HAIR", "SKIN", "DECAL"})
            if (Tab(t)->isSelected) out.push_back(Tab(t)->decorType);
        return out;
    }
    // Reads the name of material slot 1 on the figure's model, not the store, so a dress that is
    // only being tried on shows up here too.
    std::string Clothes() {
        auto* body = Figure()->transform()->Find("Model")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        return body->sharedMaterials[1]->name;
    }
    // A failed ASSERT in a helper leaves only the helper: the test is marked failed but carries
    // on, without the frame that follows the click.
    void Touch(const std::string& path) {
        ASSERT_TRUE(ui->Click(path)) << path;
        world.Frame();
    }
    BplayerDecalGroups* Decals() { return BplayerDecalGroups::instance.get(); }
};

TEST_F(GarageTest, TheFirstOpeningSelectsClothesAndFramesTheWornOnes) {
    // Both stores are written before the garage opens: dress 3 has to be owned and in use by the
    // time the cells are framed and their locks set.
    DataBplayerDress::getInstance().Unlock(1, T::CLOTHES, 3, 0);
    DataBplayerDressUse::getInstance().Use(1, T::CLOTHES, 3);
    OpenGarage();
    EXPECT_EQ(BplayerDecors::instance->selectedDecorType, T::CLOTHES);
    EXPECT_EQ(SelectedTabs(), std::vector<T>{T::CLOTHES});
    EXPECT_TRUE(Shown(G + "Decors/Tabs/Tab_CLOTHES/Mark"));
    EXPECT_TRUE(Shown(List("CLOTHES")));
    for (const char* other : {"SHOES", "HAIR", "SKIN"}) EXPECT_FALSE(Shown(List(other))) << other;
    EXPECT_FALSE(Shown(Strip + "Decals/Root"));
    const auto cells = Cells("CLOTHES");
    ASSERT_EQ(cells.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(cells[i]->dressId, i + 1);
        EXPECT_EQ(cells[i]->isSelected, i + 1 == 3);
        // Only dress 3 was unlocked here; dress 1 is owned from the start. So i = 1 and i = 3, ids
        // 2 and 4, are the ones that keep their lock.
        EXPECT_EQ(cells[i]->lockNode->activeSelf(), i + 1 == 2 || i + 1 == 4) << "ids 1 and 3 are owned";
    }
    // An absent key would read as the default 0, so 1 proves that the opening stored it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bplayer_decor", 0), 1);
    // Skins are numbered by position and show their colour; hair cells their sprite.
    Touch(G + "Decors/Tabs/Tab_SKIN");
    ASSERT_EQ(Cells("SKIN").size(), 3u);
    EXPECT_FALSE(Cells("SKIN")[1]->dressImage->gameObject()->activeSelf());
    EXPECT_EQ(Cells("SKIN")[1]->dressId, 2);
    Touch(G + "Decors/Tabs/Tab_HAIR");
    EXPECT_EQ(Cells("HAIR")[2]->dressImage->sprite, engine::Resources::Load<engine::Sprite>("Sprites/dress/hair_3"));
}

TEST_F(GarageTest, TouchingADressNotOwnedTriesItOnAndBuyingItWearsIt) {
    OpenGarage();
    const std::string cell = List("CLOTHES") + "/Content/DressItem_2";
    Touch(cell + "/Bg");
    // The cell is kept in a pointer across the purchase, so the later checks show this same cell
    // losing its lock.
    DressItem* item = Find(cell)->GetComponent<DressItem>();
    EXPECT_TRUE(item->isSelected);
    EXPECT_FALSE(Cells("CLOTHES")[0]->isSelected);
    EXPECT_EQ(Clothes(), "clothes_blue");
    EXPECT_TRUE(Shown(G + "ButtonBuyDress"));
    // The figure and the store differ on purpose here: the model shows dress 2 while dress 1 is
    // still the one recorded as worn.
    EXPECT_EQ(DataBplayerDressUse::getInstance().getClothes(1), 1) << "not owned: not worn";

    Gems(100);
    Touch(G + "ButtonBuyDress");
    // The buy button only opens a dialog; the purchase follows from OnConfirm. The size is
    // asserted first because the next line indexes the list.
    ASSERT_EQ(OpenDialogs().size(), 1u);
    OpenDialogs()[0]->OnConfirm();
    EXPECT_FALSE(item->lockNode->activeSelf());
    EXPECT_EQ(DataBplayerDressUse::getInstance().getClothes(1), 2) << "bought while framed: worn";
    EXPECT_FALSE(Shown(G + "ButtonBuyDress"));
    EXPECT_EQ(Purchases(), (std::vector<Row>{{113, -100, "2"}}));

    // An owned cell is worn at the touch.
    Touch(List("CLOTHES") + "/Content/DressItem_1/Bg");
    EXPECT_EQ(DataBplayerDressUse::getInstance().getClothes(1), 1);
    EXPECT_EQ(Clothes(), "clothes_red");
}

TEST_F(GarageTest, ALockedPlayerDeselectsEveryTabUntilTheListOpensAgain) {
    OpenGarage();
    // Nothing has unlocked player 3 in this test, so selecting it takes the locked path.
    Showcase()->SelectPlayer(3);
    EXPECT_TRUE(SelectedTabs().empty());
    for (const char* t : {"CLOTHES", "SHOES", "HAIR", "SKIN"}) EXPECT_FALSE(Shown(List(t))) << t;
    // Its cells do nothing.
    BusRecorder bus({"bplayer_choose_dress_item"});
    // The list is hidden at this point, so the handler is called directly instead of through a
    // click on the screen.
    Find(List("CLOTHES") + "/Content/DressItem_2")->GetComponent<DressItem>()->OnClick();
    EXPECT_TRUE(bus.names.empty());

    Showcase()->SelectPlayer(1);
    EXPECT_TRUE(SelectedTabs().empty()) << "an owned player again: still none";
    // Selecting an owned player does not bring the tabs back; this notification does, and the
    // selection returns to CLOTHES.
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_LIST_OPEN);
    EXPECT_EQ(SelectedTabs(), std::vector<T>{T::CLOTHES});
    EXPECT_TRUE(Shown(Strip)) << "strip";
    EXPECT_TRUE(Find(List("CLOTHES"))->activeSelf()) << "root";
    EXPECT_TRUE(Shown(List("CLOTHES")));
}

TEST_F(GarageTest, TheSameTabAgainClosesTheStripAndAThirdTouchOpensIt) {
    OpenGarage();
    Touch(G + "Decors/Tabs/Tab_SHOES");
    EXPECT_TRUE(Shown(List("SHOES")));
    Touch(G + "Decors/Tabs/Tab_SHOES");
    // The strip itself is checked, since the second touch hides the container that holds the
    // lists.
    EXPECT_FALSE(Shown(Strip));
    Touch(G + "Decors/Tabs/Tab_SHOES");
    EXPECT_TRUE(Shown(List("SHOES")));
}

// Player 4 has no decal position: the DECAL tab hides and a chosen DECAL falls back to CLOTHES;
// an owned player with positions shows the tab again.
TEST_F(GarageTest, AFigureWithoutDecalPositionsHidesTheDecalTab) {
    // Player 4 must be owned: a locked player would leave every tab deselected, and the fall back
    // to CLOTHES could not be seen.
    DataBplayer::getInstance().unlockPlayer(4);
    OpenGarage();
    Touch(G + "Decors/Tabs/Tab_DECAL");
    EXPECT_TRUE(Shown(Strip + "Decals/Root"));
    Showcase()->SelectPlayer(4);
    world.Frame();
    EXPECT_FALSE(Shown(G + "Decors/Tabs/Tab_DECAL"));
    EXPECT_EQ(BplayerDecors::instance->selectedDecorType, T::CLOTHES);
    EXPECT_TRUE(Shown(List("CLOTHES")));
    EXPECT_FALSE(Shown(Strip + "Decals/Root"));
    Showcase()->SelectPlayer(1);
    world.Frame();
    EXPECT_TRUE(Shown(G + "Decors/Tabs/Tab_DECAL"));
}

TEST_F(GarageTest, TheDecalGroupsClampTheStoredIndexAndStepWithoutStoring) {
    // Index 5 is out of range for two positions, so opening the tab brings it down to 1 and writes
    // 1 back. The default of -1 in the reads below tells a missing key from a stored 0.
    engine::PlayerPrefs::SetInt("bplayer_decal_idx", 5);
    OpenGarage();
    Touch(G + "Decors/Tabs/Tab_DECAL");
    ASSERT_NE(Decals(), nullptr);
    EXPECT_EQ(Decals()->groupIdx, 1) << "two positions: the last";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bplayer_decal_idx", -1), 1);
    EXPECT_EQ(Decals()->decalPosType, BplayerDecalPosType::CHEST);
    EXPECT_EQ(Find(Strip + "Decals/Root/Title")->GetComponent<engine::Text>()->text, "CHEST");
    ASSERT_EQ(Decals()->groups.size(), 2u);
    EXPECT_FALSE(Decals()->groups[0]->gameObject()->activeSelf());
    ASSERT_TRUE(Decals()->groups[1]->gameObject()->activeSelf());
    const auto& cells = Decals()->groups[1]->items;
    ASSERT_EQ(cells.size(), 4u) << "no decal, then its three";
    std::vector<int> ids;
    for (const auto& c : cells) ids.push_back(c->decalId);
    EXPECT_EQ(ids, (std::vector<int>{0, 3, 4, 5}));
    EXPECT_FALSE(cells[0]->icon->gameObject()->activeSelf());
    EXPECT_TRUE(cells[3]->icon->gameObject()->activeSelf());
    EXPECT_TRUE(cells[0]->isSelected) << "nothing worn: the no-decal cell";

    // With two groups, next from index 1 wraps round to 0, and previous from 0 wraps back to 1.
    Touch(Strip + "Decals/Root/ButtonNextGroup");
    EXPECT_EQ(Decals()->groupIdx, 0);
    EXPECT_EQ(Decals()->decalPosType, BplayerDecalPosType::HEAD);
    EXPECT_EQ(Decals()->groups[0]->items.size(), 3u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bplayer_decal_idx", -1), 1) << "the arrows do not store";
    Touch(Strip + "Decals/Root/ButtonPrevGroup");
    EXPECT_EQ(Decals()->groupIdx, 1);
}

TEST_F(GarageTest, ADecalCellWearsItsDecalAndTheNoDecalCellTakesItOff) {
    engine::PlayerPrefs::SetInt("bplayer_decal_idx", 1);
    OpenGarage();
    Touch(G + "Decors/Tabs/Tab_DECAL");
    BplayerDecalItems* chest = Decals()->groups[1].get();
    // Cells are named by decal id, not by position: the chest ids are 0, 3, 4, 5, so DecalItem_4
    // is items[2].
    Touch(Strip + "Decals/Root/DecalGroup_1/Content/DecalItem_4/Bg");
    EXPECT_EQ(DataBplayerDressUse::getInstance().getDecal(1, BplayerDecalPosType::CHEST), 4);
    EXPECT_TRUE(chest->items[2]->isSelected);
    EXPECT_FALSE(Shown(G + "ButtonBuyDress")) << "every decal is owned";
    world.Frames(2);  // the bake cycle
    PlayerDecalPosConfig* pos = Figure()->GetComponent<BplayerDecorConfig>()->getDecalPosConfig(BplayerDecalPosType::CHEST);
    ASSERT_FALSE(pos->posArr.empty());
    EXPECT_TRUE(pos->posArr[0]->rendererEnabled);
    EXPECT_EQ(pos->posArr[0]->material, pos->getMaterialById(4));

    // Decal id 0 stands for no decal: the store goes back to 0, and two frames later the renderer
    // at that position is off.
    Touch(Strip + "Decals/Root/DecalGroup_1/Content/DecalItem_0/Bg");
    EXPECT_EQ(DataBplayerDressUse::getInstance().getDecal(1, BplayerDecalPosType::CHEST), 0);
    world.Frames(2);
    EXPECT_FALSE(pos->posArr[0]->rendererEnabled);

    // Leaving the scene with the groups up: a group going away announces its decal once more,
    // to a showcase that is going too.
    auto errors = [&] {  // the fixture's configuration has no ball templates for the rack
        int n = 0;
        for (const auto& l : world.log().Lines())
            n += l.level == engine::LogLevel::Error && l.text.find("GetBallPrefabById") == std::string::npos;
        return n;
    };
    // Errors are counted before the reload so that only those raised by leaving the scene can fail
    // the test. The pointers chest and pos belong to the scene being left and are not used after
    // it.
    const int before = errors();
    LoadHome();
    EXPECT_EQ(errors(), before) << world.log().Text();
    EXPECT_EQ(Showcase()->selectedPlayer, 1);
}

// A group filled again for a figure whose position offers fewer decals hides the surplus cells,
// and its no-decal cell moves to the new position.
TEST_F(GarageTest, AGroupReusedWithFewerDecalsHidesTheSurplusCells) {
    engine::PlayerPrefs::SetInt("bplayer_decal_idx", 1);
    OpenGarage();
    Touch(G + "Decors/Tabs/Tab_DECAL");
    BplayerDecalItems* group = Decals()->groups[1].get();
    ASSERT_EQ(group->items.size(), 4u);
    auto* decor = Figure()->GetComponent<BplayerDecorConfig>();
    // One material left means two cells in use, the no-decal cell and one decal. The group was
    // built with four, so the last two become surplus.
    decor->decals[1].materials.resize(1);
    decor->decals[1].pos = BplayerDecalPosType::HIP;
    // No player has id -1, so InitWith for player 1 counts as a change of player and the group is
    // filled again.
    group->currentPlayerId = -1;  // as for another player
    group->InitWith(BplayerDecalPosType::HIP, 1);
    std::vector<bool> shown;
    for (const auto& c : group->items) shown.push_back(c->gameObject()->activeSelf());
    // Four entries are still expected: surplus cells stay in the group and are only made inactive.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    // The no-decal cell is reused as well. If it kept CHEST, touching it would act on the old
    // position instead of HIP.
    EXPECT_EQ(group->items[0]->decalType, BplayerDecalPosType::HIP);
    EXPECT_EQ(group->items[1]->decalType, BplayerDecalPosType::HIP);
}

}  // namespace
}  // namespace swish::testing
