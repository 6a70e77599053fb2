#pragma once
// TotalStarNum: a label of the player's stars, written when it starts: the stars of every record,
// day and night, "/" 3 x the number of day levels (so with both halves played the first number
// can exceed the second, as designed). It writes the Text on its own object.
#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <string>

namespace swish {

class TotalStarNum : public engine::Component {
public:
    static std::string Label();
    void Start() override;
    static void Reflect(engine::ClassBuilder<TotalStarNum>& c);
};

}  // namespace swish
