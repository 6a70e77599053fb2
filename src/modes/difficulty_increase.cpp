/*
 * Writes the number of balls lost on a miss into the hint's label, and does nothing when no label
 * is set.
 */
#include "src/modes/difficulty_increase.h"

#include "engine/ui/graphic.h"

namespace swish {

void DifficultyIncrease::SetSubNum(int32_t num) {
    if (engine::Text* t = textDesc.get()) t->text = Describe(num);
}

void DifficultyIncrease::Reflect(engine::ClassBuilder<DifficultyIncrease>& c) {
    c.base<engine::Component>()
        .field("textDesc", &DifficultyIncrease::textDesc)
        .method("SetSubNum", &DifficultyIncrease::SetSubNum);
}

}  // namespace swish
