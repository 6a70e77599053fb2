#pragma once
// The all-star service with its scene templates, a fake web server that answers the league
// query and the rank queries, and helpers to build replies.
#include "tests/progression/progression_fixture.h"

#include "src/network/profile_controller.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_rank_panel.h"

#include "engine/scene/scene_loader.h"

#include <string>

namespace swish::testing {

class AllStarFixture : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        fake->On(Url("/allstar_query"), Ok(LeagueReply(1)));
        fake->On(Url("/allstar_query_rank"), Ok(GroupReply(1, 20240506, 1, 3)));
        fake->On(Url("/allstar_report"), Ok(R"({"id_in_server":90,"seq":1})"));
        auto* go = engine::GameObject::Create("AllStarController");
        service = go->AddComponent<AllStarController>();
        service->rankPanelPre = engine::Resources::Load<engine::Template>("UI/AllStar/RankPanel");
        service->waitingPre = engine::Resources::Load<engine::Template>("UI/AllStar/Waiting");
        service->leagueUpPre = engine::Resources::Load<engine::Template>("UI/AllStar/LeagueUp");
        service->leagueDownPre = engine::Resources::Load<engine::Template>("UI/AllStar/LeagueDown");
        profile = engine::GameObject::Create("ProfileController")->AddComponent<ProfileController>();
        ProfileController::configLoaded = [] { return false; };
        profile->userInited = true;
        // The configuration reads its tables in its first frame (no uid yet: nothing is sent).
        DataPlayer::getInstance().setUid(0);
        world.Frame();
        DataPlayer::getInstance().setUid(kUid);
        config->stageLimits.Set(9601, 0);  // open from the start unless a test locks it
    }
    void TearDown() override {
        ProfileController::configLoaded = nullptr;
        ProgressionFixture::TearDown();
    }

    // A league query reply: every mode at `league`, with the given extra text per mode.
    static std::string LeagueReply(int league, const std::string& extra = "") {
        std::string user;
        for (const char* m : {"9601", "9602", "9603"}) {
            if (!user.empty()) user += ",";
            user += std::string("\"") + m + "\":{\"rewardTime\":\"2024-05-05 10:00:00\",\"league_level\":" +
                    std::to_string(league) + ",\"stage\":0,\"season\":20240506" + extra + "}";
        }
        return R"({"ret":0,"user":{)" + user + "}}";
    }
    // A group reply of `rows` rows, the player's at `ownRank` (0: none), scores 100, 90, ...
    static std::string GroupReply(int64_t groupId, int season, int league, int rows, int ownRank = 1,
                                  int claimed = 0) {
        std::string items;
        for (int i = 1; i <= rows; ++i) {
            const int64_t uid = i == ownRank ? kUid : 1000 + i;
            if (!items.empty()) items += ",";
            items += "{\"uid\":" + std::to_string(uid) + ",\"id\":" + std::to_string(5000 + i) +
                     ",\"rank\":" + std::to_string(i) + ",\"uname\":\"" + (i % 2 ? "p" + std::to_string(i) : "") +
                     "\",\"avatar\":" + std::to_string(i % 11) + ",\"score\":" + std::to_string(110 - 10 * i) +
                     ",\"num\":1,\"create_time\":\"2024-05-06 09:00:00\"}";
        }
        return "{\"ret\":0,\"group\":{\"id\":" + std::to_string(groupId) + ",\"season\":" + std::to_string(season) +
               ",\"league_level\":" + std::to_string(league) + ",\"items\":[" + items + "]},\"claimed\":" +
               std::to_string(claimed) + "}";
    }
    // Frames until the league query is in.
    void Inited() {
        world.Frames(3);
        ASSERT_TRUE(service->isInited) << world.log().Text();
    }
    int Panels() { return static_cast<int>(engine::FindObjectsOfType<AllStarRankPanel>().size()); }
    bool Waiting() { return engine::GameObject::Find("AllStarWaiting") != nullptr; }

    AllStarController* service = nullptr;
    ProfileController* profile = nullptr;
};

}  // namespace swish::testing
