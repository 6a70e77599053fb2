// Screenshot requests: refused while nothing can save them (headless), queued and saved once
// the program has installed a saver, and kept per runtime.
#include "engine/testing/world.h"
#include "engine/view/screen_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(ScreenCapture, RequestsWaitForTheProgramsSaver) {
    std::vector<std::filesystem::path> saved;
    {
        testing::World world;
        EXPECT_FALSE(ScreenCapture::canSave());
        EXPECT_FALSE(ScreenCapture::Request("a.png")) << "headless: nothing saves it";
        EXPECT_TRUE(ScreenCapture::pending().empty());

        ScreenCapture::SetSaver([&](const std::filesystem::path& f) {
            saved.push_back(f);
            return f != "bad.png";
        });
        EXPECT_TRUE(ScreenCapture::Request("b.png"));
        EXPECT_TRUE(ScreenCapture::Request("bad.png"));
        EXPECT_EQ(ScreenCapture::pending().size(), 2u);
        EXPECT_TRUE(saved.empty()) << "saved only after the frame is drawn";
        EXPECT_EQ(ScreenCapture::SavePending(), 1);
        EXPECT_EQ(saved, (std::vector<std::filesystem::path>{"b.png", "bad.png"}));
        EXPECT_TRUE(ScreenCapture::pending().empty());
    }
    testing::World next;
    EXPECT_FALSE(ScreenCapture::canSave()) << "the saver belonged to the runtime that went";
}

}  // namespace
}  // namespace engine
