// The campaign scene's set-up: a night level plays its day row and layout with its own pole poses,
// lights, fog and sky; the opening camera move opens the start panel; the boosters chosen on it;
// the operation buttons of the first level; codes the campaign cannot play.
#include "tests/levels/round_fixture.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/levels/panel_level_start.h"

#include "engine/scene/layers.h"
#include "engine/view/light.h"
#include "engine/view/material.h"
#include "engine/view/render_settings.h"

namespace round_test {
namespace {

class LevelSetup : public RoundTest {};

TEST_F(LevelSetup, ANightLevelPlaysItsDayRowAndLayoutUnderItsOwnPolePosesLightsAndFog) {
    config->skyboxNight = engine::Material::Create("night_sky");
    Play(1007);
    EXPECT_EQ(lc->_dayMode, StageDayMode::NIGHT);
    EXPECT_EQ(lc->_levelCfg.level, 7);
    EXPECT_EQ(lc->_levelData.level, 7);
    EXPECT_EQ(gc->levelCode, 1007);
    EXPECT_TRUE(lc->isTimeLimit());  // row 7: 50 s
    EXPECT_TRUE(engine::GameObject::Find("NightLight")->activeSelf());
    auto* day = engine::GameObject::Find("Light")->GetComponent<engine::Light>();
    EXPECT_NEAR(day->intensity, 0.78f * 0.4f, 1e-5);
    EXPECT_EQ(day->cullingMask, engine::LayerMask::GetMask({"ball", "player", "basket"}));
    // Ball 1 stands the pole at the night node's pose "1" (z 0.5); the day node's would be 0.
    ASSERT_NE(Throw({}), nullptr);
    world->RunUntil([&] { return lc->_ballIdx == 1; }, 200);
    EXPECT_NEAR(gc->pole->transform()->position().z, 0.5f, 1e-4);
    // The dead zone keeps its place behind the pole.
    EXPECT_NEAR(gc->deadZone->transform()->position().x, -7, 1e-4);
    EXPECT_NEAR(gc->deadZone->transform()->position().z, 0.5f, 1e-4);
    // Fog and the night sky come a second of real time after the start.
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::fogMode(), engine::FogMode::Exponential);
    EXPECT_NEAR(engine::RenderSettings::fogDensity(), 0.015f, 1e-6);
    EXPECT_EQ(engine::RenderSettings::skybox(), config->skyboxNight);
}

TEST_F(LevelSetup, ADayLevelKeepsItsLightsAndTheStartPanelWaitsForTheOpeningMove) {
    LoadLevel(7);
    EXPECT_FALSE(engine::GameObject::Find("NightLight") != nullptr);  // inactive: not found
    EXPECT_NEAR(engine::GameObject::Find("Light")->GetComponent<engine::Light>()->intensity, 0.78f, 1e-5);
    EXPECT_EQ(lc->_levelState, LS::PRE);
    EXPECT_FALSE(lc->startPanel->activeSelf());
    NotificationCenter::getInstance().Notify(NotificationCenter::CAM_FINISH_MOVE);
    EXPECT_EQ(lc->_levelState, LS::INIT);
    EXPECT_TRUE(lc->startPanel->activeSelf());
    lc->startPanel->SetActive(false);
    NotificationCenter::getInstance().Notify(NotificationCenter::CAM_FINISH_MOVE);  // only PRE moves on
    EXPECT_FALSE(lc->startPanel->activeSelf());
}

TEST_F(LevelSetup, ChosenBoostersAddTwelveSecondsAndThreeBallsAndEachUsesOneStoredItem) {
    LoadLevel(5);  // sites 4, 60 s
    ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400));
    ChooseBoosters({2, 1});
    DataItems::getInstance().SetNum(2, 1);
    DataItems::getInstance().SetNum(1, 0);
    lc->StartPanelPlay();
    EXPECT_FLOAT_EQ(lc->_currentTimeCd, 72);
    EXPECT_EQ(lc->_currentBallsCount, 3);
    EXPECT_EQ(gc->boosters.size(), 2u);
    EXPECT_EQ(DataItems::getInstance().getNum(2), 0);
    EXPECT_EQ(DataItems::getInstance().getNum(1), 0);  // stays 0
}

TEST_F(LevelSetup, TheFirstLevelHidesItsOperationButtonsUntilItIsPassed) {
    Play(1);
    EXPECT_FALSE(lc->opNode->activeSelf());
    DataLevels::getInstance().Pass(1, 10, 1);
    Play(1);
    EXPECT_TRUE(lc->opNode->activeSelf());
    Play(2);
    EXPECT_TRUE(lc->opNode->activeSelf());
}

TEST_F(LevelSetup, ALevelWithoutAChapterIsNeitherEnteredNorSetUp) {
    // Its layout exists: the entry's layout check alone would let it in.
    config->GetLevelConfig(12)->chapter = 99;
    CommonUtil::EnterLevel(12);
    EXPECT_NE(world->log().Text().find("CommonUtil.EnterLevel 12: no level row or chapter"), std::string::npos);
    EXPECT_EQ(world->log().Text().find("CommonUtil.EnterScene gameLevel"), std::string::npos);
    LoadLevel(1012);
    EXPECT_FALSE(lc->_ready);
    EXPECT_EQ(gc->levelCode, 0);
    lc->ChooseStart();
    EXPECT_EQ(lc->_ballIdx, -1);
}

}  // namespace
}  // namespace round_test
