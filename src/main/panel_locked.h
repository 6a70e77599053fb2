#pragma once
// PanelLocked: the home scene's locked-mode panel ("Pass Level 3 to Unlock"). Its go-to leads
// straight into the campaign at the highest open day level.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
}

namespace swish {

class PanelLocked : public engine::Component {
public:
    static constexpr const char* HINT = "Pass Level $1$ to Unlock";

    engine::Ref<engine::Text> textHint;  // the hint text
    int32_t levelLocked = 0;             // the day level the hint names

    // `text` with every "$1$" replaced by `level`.
    static std::string WithLevel(std::string text, int32_t level);

    // Records `level` and shows the hint naming it (showing the panel is the caller's).
    void SetLevel(int32_t level);
    // Sets the hint text alone; the recorded level stays.
    void SetHint(const std::string& hint);
    // The go-to: the highest open day level becomes the level to play and the campaign scene
    // is entered (no layout check); the analytics get the locked level.
    void OnClickGoto();
    void Close();

    static void Reflect(engine::ClassBuilder<PanelLocked>& c);
};

}  // namespace swish
