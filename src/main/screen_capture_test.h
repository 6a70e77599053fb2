#pragma once
// ScreenCaptureTest: a developer aid kept across scene loads. Each time the S key goes down it
// asks for a screenshot "screenshots/Screenshot_YYYY-MM-DD_HH-MM-SS.png" (local time) in the
// persistent data folder. Window builds save it after the frame is drawn; headless there is no
// picture and the request is only logged. S typed into a focused input field takes no picture.
// One per run: a second copy destroys itself.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <filesystem>
#include <string>

namespace swish {

class ScreenCaptureTest : public engine::Component {
public:
    static inline engine::Ref<ScreenCaptureTest> instance;

    // The file a picture taken now goes to.
    static std::filesystem::path ScreenshotPath();
    // Asks for a picture now (what the key does); false when nothing can save one (headless).
    bool Capture();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ScreenCaptureTest>& c);

private:
    static bool TypingInInputField();
};

}  // namespace swish
