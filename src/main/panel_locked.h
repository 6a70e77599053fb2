#pragma once
// PanelLocked: the home scene's locked-mode panel ("Pass Level 3 to Unlock"). For now only
// SetLevel; the home menu issue adds its go-to and close actions.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Text;
}

namespace swish {

class PanelLocked : public engine::Component {
public:
    static constexpr const char* HINT = "Pass Level $1$ to Unlock";

    engine::Ref<engine::Text> text;  // the hint text
    int32_t levelLocked = 0;         // the day level the hint names

    // Shows the panel with the hint naming `level` in place of "$1$".
    void SetLevel(int32_t level);

    static void Reflect(engine::ClassBuilder<PanelLocked>& c);
};

}  // namespace swish
