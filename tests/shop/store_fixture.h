#pragma once
// Shared set-up of the store tests: the shop fixture (World on the manual clock, every module,
// analytics, an advertising stand-in whose showings end at once) with the game's own
// configuration (the boot scene's OrvoGameConfig object, loaded from the real tables and
// templates), the saved state over the World's folder, the dialog and sound services, a loaded
// advertisement service, and the store layer "UI/Shop/StoreLayer" under a screen canvas.
#include "shop_fixture.h"

#include "src/common/dialogs.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_player.h"
#include "src/data/sqlite_db.h"
#include "src/shop/shop_poles.h"
#include "src/shop/store_layer_manager.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/runtime.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace shop_test {

using swish::DressType;
using swish::StoreLayerManager;

class StoreTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        engine::UIScreen::SetSize(1080, 1920);
        LoadBootConfig();
        OpenSavedState();
        swish::InitDataStores();
        engine::Instantiate("Services/UIController");
        engine::Instantiate("Services/SoundController");
        ads = MakeLoadedService();
        ui = std::make_unique<engine::testing::UIDriver>(*world);
        engine::NullAudioBackend::ClearCalls();
    }
    void TearDown() override {
        ui.reset();
        swish::OrvoGameConfig::instance = nullptr;
        ShopTest::TearDown();
    }

    // The boot scene's configuration object in a scene of its own, started: its tables load.
    void LoadBootConfig() {
        std::ifstream in(world->contentDir() / "scenes" / "boot.scene");
        const auto boot = nlohmann::ordered_json::parse(in);
        nlohmann::ordered_json doc{{"name", "storeTest"}, {"objects", nlohmann::ordered_json::array()}};
        for (const auto& o : boot["objects"])
            if (o.value("name", std::string()) == "OrvoGameConfig") doc["objects"].push_back(o);
        doc["objects"].push_back({{"name", "Canvas"},
                                  {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}}});
        engine::Runtime& rt = engine::Runtime::Get();
        engine::Scene* scene = rt.CreateScene("storeTest");
        ASSERT_EQ(engine::SceneLoader::Load(*scene, doc, "scene 'storeTest'", [&] { rt.SwitchToScene(scene); }), 0)
            << world->log().Text();
        world->Frame();
        config = swish::OrvoGameConfig::instance.get();
        ASSERT_TRUE(config && config->finishedLoad) << world->log().Text();
    }

    // The store under the canvas (made once), told the scene's level code when given, opened
    // with these kinds, two frames on.
    StoreLayerManager* OpenStore(const std::vector<DressType>& kinds, std::optional<int32_t> level = std::nullopt) {
        if (!store) {
            GameObject* go = engine::Instantiate("UI/Shop/StoreLayer", ui->Find("/Canvas")->transform());
            store = go ? go->GetComponent<StoreLayerManager>() : nullptr;
            EXPECT_NE(store, nullptr) << world->log().Text();
        }
        if (level) store->InitLevel(*level);
        store->gameObject()->SetActive(true);
        store->InitTypes(kinds);
        world->Frames(2);
        return store.get();
    }
    static std::string Path(const std::string& inStore) { return "/Canvas/StoreLayer/" + inStore; }
    bool Shown(const std::string& inStore) {
        GameObject* go = ui->Find(Path(inStore));
        return go && go->activeInHierarchy();
    }
    bool Click(const std::string& inStore) {
        const bool ok = ui->Click(Path(inStore));
        world->Frame();
        return ok;
    }
    // Confirms the open confirm dialog (the newest one), as the player's tap does.
    bool Confirm() {
        for (swish::PanelConfirm* p : engine::FindObjectsOfType<swish::PanelConfirm>())
            if (p->gameObject()->activeInHierarchy()) {
                p->OnConfirm();
                world->Frame();
                return true;
            }
        return false;
    }
    // The text of the newest open confirm dialog ("" when none is up).
    static std::string ConfirmText() {
        std::string text;
        for (swish::PanelConfirm* p : engine::FindObjectsOfType<swish::PanelConfirm>())
            if (p->gameObject()->activeInHierarchy() && p->content) text = p->content->text;
        return text;
    }
    // The message of the newest open message dialog ("" when none is up).
    static std::string Message() {
        std::string text;
        for (swish::MessageDialog* d : engine::FindObjectsOfType<swish::MessageDialog>())
            if (d->message && !d->closed() && d->gameObject()->activeInHierarchy()) text = d->message->text;
        return text;
    }
    static void SetGems(int64_t gems) {
        swish::DataPlayer& p = swish::DataPlayer::getInstance();
        ASSERT_TRUE(p.AddGem(static_cast<int32_t>(gems - p.NumGem()), 0, "test"));
    }
    static int64_t Gems() { return swish::DataPlayer::getInstance().NumGem(); }
    // The newest ledger rows (reason, money, delta, result, note), oldest first.
    struct Row {
        int32_t reason;
        int32_t money;
        int64_t delta, result;
        std::string note;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> LedgerSince(int64_t afterId) {
        std::vector<Row> out;
        swish::Statement st(*swish::DBController::getCon(),
                            "SELECT event, type, delta, result, note FROM t_booking WHERE id > ? ORDER BY id", "test");
        st.Bind(1, afterId);
        while (st.Next())
            out.push_back({static_cast<int32_t>(st.row().Int64("event")), static_cast<int32_t>(st.row().Int64("type")),
                           st.row().Int64("delta"), st.row().Int64("result"), st.row().Text("note")});
        return out;
    }
    static int64_t LastLedgerId() {
        swish::Statement st(*swish::DBController::getCon(), "SELECT COALESCE(MAX(id), 0) AS v FROM t_booking", "test");
        return st.Next() ? st.row().Int64("v") : 0;
    }
    static int ButtonSounds() {
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls()) n += c.op == "Play" && c.oneShot && c.clip == "button";
        return n;
    }

    swish::OrvoGameConfig* config = nullptr;
    swish::AdController* ads = nullptr;
    engine::Ref<StoreLayerManager> store;
    std::unique_ptr<engine::testing::UIDriver> ui;
};

// Counts the bus events of one name while it lives, keeping their payloads' "id" (or -1).
struct Heard {
    std::string name;
    std::vector<int32_t> ids;
    explicit Heard(std::string event) : name(std::move(event)) {
        swish::NotificationCenter::getInstance().Register(name, swish::DelegateNoti(this, name, [this](const swish::GenericDictionary& b) {
            ids.push_back(b.GetValueInt("id", b.GetValueInt("pole", b.GetValueInt("env", -1))));
        }));
    }
    ~Heard() { swish::NotificationCenter::getInstance().UnRegister(name, swish::DelegateNoti(this, name, nullptr)); }
    int count() const { return static_cast<int>(ids.size()); }
};

}  // namespace shop_test
