#pragma once
// Shared set-up of the progression tests: the saved-state fixture (database in the World's
// folder, pinned device clock) with every type registered, a player with a uid, a known server
// date and a fake web transport whose answers reach the game at the next frame.
#include "tests/data/data_test_util.h"

#include "app/engine_setup.h"
#include "src/config/custom_config.h"
#include "src/data/data_player.h"
#include "src/progression/register.h"

#include "engine/net/fake_http.h"
#include "engine/net/http.h"

#include <map>
#include <string>

namespace swish::testing {

using Resp = engine::FakeHttpTransport::Response;
inline Resp Ok(std::string body, int status = 200) { return Resp{status, std::move(body), engine::HttpError::None, {}}; }
inline Resp Down() { return Resp{0, {}, engine::HttpError::Connect, "refused"}; }

class ProgressionFixture : public DataFixture {
protected:
    static constexpr int64_t kUid = 4242;

    void SetUp() override {
        DataFixture::SetUp();
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        CustomConfig::Reset();
        Start();
        DataPlayer::getInstance().setUid(kUid);
        SetServerNow(DateTime::FromYmdHms(2024, 5, 6, 12, 0, 0));
        fake = std::make_shared<engine::FakeHttpTransport>();
        engine::HttpClient::Default().SetTransport(fake);
    }
    void TearDown() override {
        engine::HttpClient::Default().SetTransport(nullptr);
        DataFixture::TearDown();
    }

    static void SetServerNow(DateTime t) { TimeManager::SetServerTime(t); }
    static std::string Url(const std::string& path) { return CustomConfig::homeUrl + path; }
    int Count(const std::string& path) { return fake->CountRequests(Url(path)); }
    // The decoded query of the n-th request to path, keys in order.
    std::vector<std::pair<std::string, std::string>> Query(const std::string& path, int n = 0) {
        int seen = 0;
        for (auto& r : fake->requests()) {
            if (r.path != Url(path) || seen++ != n) continue;
            std::vector<std::pair<std::string, std::string>> out;
            for (auto& [k, v] : engine::DecodeForm(r.query)) out.emplace_back(k, v);
            return out;
        }
        return {};
    }
    static std::map<std::string, std::string> AsMap(const std::vector<std::pair<std::string, std::string>>& q) {
        return {q.begin(), q.end()};
    }
    static std::vector<std::string> Keys(const std::vector<std::pair<std::string, std::string>>& q) {
        std::vector<std::string> out;
        for (auto& [k, v] : q) out.push_back(k);
        return out;
    }
    template <class T>
    T* Make(const char* name) {
        auto* c = engine::GameObject::Create(name)->AddComponent<T>();
        return c;
    }

    std::shared_ptr<engine::FakeHttpTransport> fake;
};

}  // namespace swish::testing
