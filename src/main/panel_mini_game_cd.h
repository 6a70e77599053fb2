#pragma once
// PanelMiniGameCd: the cooldown panel of a played-out mini-game ("01:00:00" to the server's next
// midnight). It counts down in real time and keeps counting past zero (negative parts) until
// closed. Made at the scene root from the dialog factory's template, one per refused tap.
#include "src/main/time_span.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class Text;
}

namespace swish {

class PanelMiniGameCd : public engine::Component {
public:
    engine::Ref<engine::Text> cdText;
    TimeSpan _cd;

    // Whole hours (the total, not within a day), minutes and seconds, two digits each, joined
    // by ":"; a negative part keeps its sign (five seconds past zero: "00:00:-05").
    static std::string Format(TimeSpan cd);

    void InitCd(TimeSpan cd) { _cd = cd; }
    void Close();

    void Update() override;
    static void Reflect(engine::ClassBuilder<PanelMiniGameCd>& c);
};

}  // namespace swish
