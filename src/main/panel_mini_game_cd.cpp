/*
 * Shows a remaining time as text and lowers it every frame by the unscaled frame time, so a
 * changed time scale does not affect the countdown.
 */
#include "src/main/panel_mini_game_cd.h"

#include "src/main/ui_util.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace swish {

std::string PanelMiniGameCd::Format(TimeSpan cd) {
    // Not reduced modulo 24: 90061000 ms gives "25:01:01". Division truncates towards zero, so
    // -5000 ms gives 0, 0 and -5.
    const int64_t hours = cd.ms / 3600000;
    const int32_t minutes = static_cast<int32_t>(cd.ms / 60000 % 60);
    const int32_t seconds = static_cast<int32_t>(cd.ms / 1000 % 60);
    return UIUtil::PadNumber(static_cast<int32_t>(hours), 2) + ":" + UIUtil::PadNumber(minutes, 2) + ":" +
           UIUtil::PadNumber(seconds, 2);
}

void PanelMiniGameCd::Update() {
    // Written before the subtraction, so the first frame shows the full starting time.
    if (cdText) cdText->text = Format(_cd);
    _cd.ms -= static_cast<int64_t>(engine::Time::unscaledDeltaTime() * 1000);
}

void PanelMiniGameCd::Close() { gameObject()->SetActive(false); }

void PanelMiniGameCd::Reflect(engine::ClassBuilder<PanelMiniGameCd>& c) {
    c.base<engine::Component>()
        .field("cdText", &PanelMiniGameCd::cdText)
        .method("InitCd", +[](PanelMiniGameCd* p, int64_t ms) { p->InitCd(TimeSpan{ms}); })
        .method("Close", &PanelMiniGameCd::Close);
}

}  // namespace swish
