// The social account service: no social sign-in, one instance kept across loads, and the
// hidden/shown callback stops and restarts the game's time.
#include "src/network/fb_controller.h"
#include "src/network/register.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace swish {
namespace {

TEST(FBController, OneInstanceLivesAcrossLoadsAndSignsNothingIn) {
    engine::testing::World world;
    RegisterNetworkTypes();
    engine::Ref<engine::GameObject> first(engine::GameObject::Create("FBController"));
    first->AddComponent<FBController>();
    // The first copy has taken the instance slot, so this one must go during the next frame. The
    // Ref then tests false, which is how the check below sees it.
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("FBController2"));
    second->AddComponent<FBController>();
    world.Frame();
    EXPECT_FALSE(second) << "a second copy destroys itself";
    ASSERT_TRUE(FBController::instance);
    EXPECT_EQ(FBController::instance->gameObject(), first.get());

    // The object has to survive the scene change, so instance is read again afterwards instead of
    // being assumed.
    ASSERT_TRUE(world.LoadScene("Menu"));
    world.Frame();
    ASSERT_TRUE(FBController::instance);
    FBController& fb = *FBController::instance;
    // Login, Share and Logout must be callable in this order without an account, and none of them
    // may change the signed-in state.
    fb.Login();
    EXPECT_FALSE(fb.isLoggedIn());
    fb.Share();
    fb.Logout();
    EXPECT_FALSE(fb.isLoggedIn());

    // The argument tells whether the game is shown: false stops time and true runs it again.
    // Ending on true leaves the time scale at 1.
    fb.OnHideGame(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    fb.OnHideGame(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace swish
