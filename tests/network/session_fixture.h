#pragma once
// A session on a test wire: frames the client writes are captured, frames "from the server" are
// fed through OnReceive, and the web server is a fake transport. The manual clock drives the
// 0.02 s dispatch pass.
#include "src/common/notification_center.h"
#include "src/common/game_links.h"
#include "src/config/custom_config.h"
#include "src/network/frame_codec.h"
#include "src/network/network_manager.h"
#include "src/network/register.h"

#include "engine/core/game_object.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace swish::testing {

struct WireFrame {
    uint64_t id;
    uint32_t type;
    std::string route, body;
};

inline std::string ResponseFrame(uint64_t id, const std::string& body, uint32_t type = kMsgTypeResponse,
                                 const std::string& name = "") {
    MAIN::MsgHeader h;
    h.set_session(id);
    h.set_type(type);
    h.set_name(name);
    std::string out;
    EncodeFrame(h, body, out);
    return out;
}

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterNetworkTypes();
        CustomConfig::Reset();
        fake = std::make_shared<engine::FakeHttpTransport>();
        fake->On(CustomConfig::homeUrl + "/serverlist", engine::FakeHttpTransport::Response{200, R"({"ret":0,"host":"127.0.0.1","port":1,"switch":0,"ver":"0.0.1"})", engine::HttpError::None, {}});
        engine::HttpClient::Default().SetTransport(fake);
        InstallNetworkModule();
        GameLinks::Get().playerUid = [this] { return uid; };
        auto* go = engine::GameObject::Create("NetworkManagerC");
        net = go->AddComponent<NetworkManagerC>();
        world.Frame();
    }
    void TearDown() override {
        GameLinks::Get().playerUid = nullptr;
        engine::HttpClient::Default().SetTransport(nullptr);
    }

    // Starts the dispatch pass and puts the client on the test wire.
    void Connect() {
        net->OnResInited();
        net->client().SetTestWire([this](const std::string& f) { Capture(f); });
    }
    void Capture(const std::string& frame) {
        reader.Feed(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(),
                    [this](const MAIN::MsgHeader& h, std::string_view body) {
                        written.push_back({h.session(), h.type(), h.name(), std::string(body)});
                    });
    }
    void Receive(const std::string& bytes) {
        std::lock_guard lock(net->client().lockObj);
        net->OnReceive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // Enough frames for at least one dispatch pass.
    void Pass() { world.Frames(3); }

    engine::testing::World world;
    std::shared_ptr<engine::FakeHttpTransport> fake;
    NetworkManagerC* net = nullptr;
    int64_t uid = 42;
    MsgFrameReader reader;
    std::vector<WireFrame> written;
};

}  // namespace swish::testing
