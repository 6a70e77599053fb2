#pragma once
// Shared set-up of the campaign tests: the mode tests' world (saved game, configuration from the
// content, services) with the account's last played level, and the campaign scene "gameLevel"
// loaded for one level code. Balls are judged without physics, as the mode tests judge them.
#include "tests/modes/modes_fixture.h"

#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/levels/level_booster.h"
#include "src/levels/level_controller.h"
#include "src/levels/panel_level_start.h"
#include "src/network/profile_controller.h"

#include "engine/core/game_object.h"

#include <string>

namespace round_test {

using namespace modes_test;
using swish::LevelController;
using LS = LevelController::LevelState;

class RoundTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        // The account component, without its login: only the level entry's last played code.
        GameObject* obj = GameObject::Create("ProfileController");
        obj->SetActive(false);
        profile = obj->AddComponent<ProfileController>();
        ProfileController::instance = profile;
        engine::KeepAcrossLoads(obj);
        // The layouts' collectables and obstacle, as the boot scene lists them.
        auto t = [](const char* path) { return engine::Resources::Load<engine::Template>(path); };
        for (const char* p : {"Templates/level_collect_51", "Templates/level_collect_106", "Templates/level_collect_107"})
            config->levelCollectPrefabs.push_back(t(p));
        config->obstaclePrefabs = {t("Templates/obstacle_board")};
    }
    void TearDown() override {
        ProfileController::instance = nullptr;
        ModesTest::TearDown();
    }

    // Loads "gameLevel" for the code and runs its first frames (the opening camera move runs on).
    // Balls are handed over unless `racks`: the tests judge a ball at once, quicker than the
    // figure's pick-up from a rack lasts.
    void LoadLevel(int32_t code, bool racks = false) {
        profile->lastPlayedLevel = code;
        ASSERT_TRUE(world->LoadScene("gameLevel")) << world->log().Text();
        gc = GameController::instance.get();
        lc = LevelController::instance.get();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(lc, nullptr);
        gc->useBallHolder = racks;  // before the scene's start builds the racks
        world->Frames(2);
    }
    // The level loaded, its opening move done and play started from the start panel.
    void Play(int32_t code) {
        LoadLevel(code);
        ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400)) << world->log().Text();
        lc->StartPanelPlay();
        ASSERT_EQ(gc->gameState, State::InGame);
    }
    // Throws and judges balls until the round leaves play (or `limit` throws).
    int ThrowUntilEnd(const Shot& shot, int limit = 40) {
        int n = 0;
        while (n < limit && gc->gameState == State::InGame && Throw(shot)) ++n;
        return n;
    }
    // Switches boosters on in the start panel's slots, as the player does before play.
    void ChooseBoosters(std::initializer_list<int32_t> ids) {
        auto* start = lc->startPanel->GetComponent<swish::PanelLevelStart>();
        for (int32_t id : ids) {
            auto* slot = GameObject::Create("Booster" + std::to_string(id), lc->startPanel->transform())
                             ->AddComponent<swish::LevelBooster>();
            slot->InitWithId(id, nullptr);
            slot->isUse = true;
            start->_boosterItems.emplace_back(slot);
        }
    }
    std::vector<std::string> Notes(int reason) {
        return Column("SELECT note FROM t_booking WHERE event = " + std::to_string(reason) + " ORDER BY id", "note");
    }

    ProfileController* profile = nullptr;
    LevelController* lc = nullptr;
};

}  // namespace round_test
