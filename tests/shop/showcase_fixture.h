#pragma once
// The home scene with its showcase and garage on the manual clock (the home fixture: saved state,
// configuration in memory with the four authored players, pinned clocks, the run-wide services),
// and what the showcase and garage tests read: the showcase, its camera, the ledger rows of the
// purchases, the purchase dialogs.
#include "tests/main/home_fixture.h"

#include "src/common/dialogs.h"
#include "src/data/data_booking.h"
#include "src/data/data_bplayer.h"
#include "src/game/basketball_player.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/rotate_and_look.h"

#include "engine/core/game_object.h"
#include "engine/view/camera.h"

#include <string>
#include <vector>

namespace swish::testing {

class ShowcaseFixture : public HomeFixture {
protected:
    struct Row {
        int event = 0;
        int64_t delta = 0;
        std::string note;
        bool operator==(const Row&) const = default;
    };
    static constexpr int kTopUpReason = 50;  // how the tests give gems; not a purchase row

    BplayerSelect* Showcase() { return BplayerSelect::instance.get(); }
    RotateAndLook* Orbit() { return engine::Camera::main()->gameObject()->GetComponent<RotateAndLook>(); }
    BasketballPlayer* Figure() { return Showcase()->currentPlayer.get(); }

    // Sets the balance to n gems.
    static void Gems(int64_t n) {
        DataPlayer& p = DataPlayer::getInstance();
        ASSERT_TRUE(p.AddGem(static_cast<int32_t>(n - p.NumGem()), kTopUpReason, "top up"));
    }
    // The ledger rows that are not the tests' own top-ups, in order.
    std::vector<Row> Purchases() {
        std::vector<Row> out;
        Statement st(db(), "SELECT event, delta, note FROM t_booking WHERE event <> 50 ORDER BY id", "test");
        while (st.Next()) out.push_back({static_cast<int>(st.row().Int64("event")), st.row().Int64("delta"), st.row().Text("note")});
        return out;
    }
    // The purchase dialogs on screen.
    static std::vector<PanelConfirm*> OpenDialogs() {
        std::vector<PanelConfirm*> out;
        for (PanelConfirm* d : engine::FindObjectsOfType<PanelConfirm>())
            if (d->gameObject()->activeInHierarchy()) out.push_back(d);
        return out;
    }
    // The figures on the stage after the frame's destroys.
    static std::vector<engine::GameObject*> Figures() { return engine::GameObject::FindGameObjectsWithTag("player"); }
};

}  // namespace swish::testing
