#pragma once
// DifficultyIncrease: the lost-balls hint of the modes with a lost-balls level. The mode sets the
// hint's "show" trigger and the number; the hint's own animation shows and hides it.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
}

namespace swish {

class DifficultyIncrease : public engine::Component {
public:
    engine::Ref<engine::Text> textDesc;

    // "Lose <num> Balls on Miss".
    void SetSubNum(int32_t num);
    static std::string Describe(int32_t num) { return "Lose " + std::to_string(num) + " Balls on Miss"; }

    static void Reflect(engine::ClassBuilder<DifficultyIncrease>& c);
};

}  // namespace swish
