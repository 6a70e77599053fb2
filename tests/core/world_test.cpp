// The test world itself: a fixture content folder does not leak into the next world.
#include "tests/core/recorder.h"

#include "engine/scene/data_paths.h"

#include <gtest/gtest.h>

namespace coretest {
namespace {
using namespace engine;

TEST(TestWorld, FixtureContentIsRestoredAfterTheWorld) {
    const auto before = DataPaths::ContentPath();
    {
        World fixture({.content = FixtureContent()});
        EXPECT_EQ(DataPaths::ContentPath(), FixtureContent());
    }
    World plain;
    EXPECT_EQ(plain.contentDir(), before);
}

TEST(TestWorld, RuntimeMadeObjectHasALiveTransform) {
    World world({.content = FixtureContent()});
    GameObject* g = GameObject::Create("G");
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_TRUE(g->transform()->isActiveAndEnabled());
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    EXPECT_FALSE(GameObject::Create("Child", off->transform())->transform()->isActiveAndEnabled());
}

}  // namespace
}  // namespace coretest
