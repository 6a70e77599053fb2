/*
 * Turns a press of S into a request for a picture file. Update filters the key press, and Capture
 * builds the path and logs whether the request was taken. Awake and OnDestroy share the static
 * instance, which decides the one copy that stays.
 */
#include "src/main/screen_capture_test.h"

#include "src/common/time_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/view/screen_capture.h"

#include <algorithm>

namespace swish {

void ScreenCaptureTest::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        // Leaving here keeps a duplicate from taking the slot or having its root kept across
        // loads.
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void ScreenCaptureTest::OnDestroy() {
    // A duplicate that goes must not clear the surviving copy's slot.
    if (instance.get() == this) instance = nullptr;
}

std::filesystem::path ScreenCaptureTest::ScreenshotPath() {
    // "yyyy-MM-dd HH:mm:ss" becomes "yyyy-MM-dd_HH-mm-ss": no blank or colon in a file name.
    std::string stamp = DateTime::NowLocal().ToString();
    std::replace(stamp.begin(), stamp.end(), ' ', '_');
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    // The stamp has whole seconds, so two requests within one second name the same file.
    return engine::DataPaths::PersistentDataPath() / "screenshots" / ("Screenshot_" + stamp + ".png");
}

bool ScreenCaptureTest::TypingInInputField() {
    engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    // Nothing selected, or a selected object without an InputField, counts as not typing.
    auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    return field && field->isFocused();
}

bool ScreenCaptureTest::Capture() {
    const std::filesystem::path file = ScreenshotPath();
    if (!engine::ScreenCapture::Request(file)) {
        engine::Log::Info("ScreenCaptureTest.Capture no window to read; {0} not saved", file.string());
        return false;
    }
    engine::Log::Info("ScreenCaptureTest.Capture {0}", file.string());
    return true;
}

void ScreenCaptureTest::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::S) && !TypingInInputField()) Capture();
}

void ScreenCaptureTest::Reflect(engine::ClassBuilder<ScreenCaptureTest>& c) {
    c.base<engine::Component>()
        .method("Capture", &ScreenCaptureTest::Capture)
        .staticField("instance", &ScreenCaptureTest::instance);
}

}  // namespace swish
