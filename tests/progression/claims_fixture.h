#pragma once
// Shared set-up of the achievement, challenge and login-reward tests: the progression fixture
// (database, configuration in memory, pinned clocks) with the sound, dialog and analytics
// services, a home controller with its overlay, and readers of what a claim left behind (the
// ledger, the collect sound, the gem flight, analytics events, bus posts).
#include "tests/progression/progression_fixture.h"

#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/data/data_booking.h"
#include "src/main/menu_controller.h"

#include "engine/audio/audio_backend.h"
#include "engine/platform/analytics.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

namespace swish::testing {

class ClaimsFixture : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        engine::Instantiate("Services/SoundController");
        engine::Instantiate("Services/UIController");
        engine::GameObject::Create("EventController")->AddComponent<EventController>();
        canvas = engine::CreateUIObject("MenuUI", nullptr);
        canvas->AddComponent<engine::Canvas>();
        auto* home = engine::GameObject::Create("MenuController");
        menu = home->AddComponent<MenuController>();
        menu->panelOverlay = engine::CreateUIObject("Overlay", nullptr);
        menu->iconGemMoney = engine::CreateUIObject("GemIcon", nullptr);
        engine::Analytics::Clear();
        engine::NullAudioBackend::ClearCalls();
    }

    struct LedgerRow {
        int64_t delta = 0;
        std::string note;
    };
    // The ledger rows of one reason, oldest first.
    std::vector<LedgerRow> Ledger(BookingEventType reason) {
        std::vector<LedgerRow> out;
        Statement st(db(), "SELECT delta, note FROM t_booking WHERE event = ? ORDER BY id", "test");
        st.BindAll(static_cast<int64_t>(reason));
        while (st.Next()) out.push_back({st.row().Int64("delta"), st.row().Text("note")});
        return out;
    }
    static int CollectSounds() {
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && c.oneShot && c.clip == "collect_gem") ++n;
        return n;
    }
    // Gem icons flying in the home overlay.
    int FlyingGems() { return menu->panelOverlay->transform()->childCount(); }
    // The parameter `key` of the last analytics event `name` ("" when none).
    static std::string LastEventParam(const std::string& name, const std::string& key) {
        const auto& all = engine::Analytics::Events();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->name != name) continue;
            for (const auto& [k, v] : it->params)
                if (k == key) return v.isString() ? v.asString() : std::to_string(v.asInt());
        }
        return "";
    }
    static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
    // Makes a panel (or row) from its template under the home canvas.
    template <class T>
    T* FromTemplate(const char* path) {
        engine::GameObject* go = engine::Instantiate(path, canvas->transform());
        return go ? go->GetComponent<T>() : nullptr;
    }

    MenuController* menu = nullptr;
    engine::GameObject* canvas = nullptr;  // the home scene's UI root
};

}  // namespace swish::testing
