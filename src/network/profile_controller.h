#pragma once
// ProfileController: brings the player's account up. Once the configuration has loaded it creates
// the database tables and loads the data stores in their fixed order, then logs in to the web
// server (which gives the uid), fetches the server's mini-game state and uploads a profile
// snapshot. One instance for the whole run, kept across scene loads.
//
// Retries: a web error retries the login and the user query after 10 s and the snapshot after
// 60 s; a login refused by the server ("ret" not 0, or no valid uid) and a user query answered
// with a 5xx status retry with a doubling back-off (10 s up to 5 min).
#include "src/common/time_manager.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace swish {

class ProfileController : public engine::Component {
public:
    static inline engine::Ref<ProfileController> instance;

    // Whether the configuration tables have loaded (default: the game configuration's flag).
    static inline std::function<bool()> configLoaded;
    // The device clock of the 12-hour snapshot check (default: the local wall clock).
    static inline std::function<DateTime()> deviceNow;

    bool loggedIn = false;
    bool userInited = false;
    int32_t lastPlayedLevel = 0;
    bool inited = false;
    DateTime snapshotTime;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void InitAfterConfigLoaded();
    engine::Routine Login();
    engine::Routine LoginAfter(double delaySeconds);
    engine::Routine QueryUser();
    engine::Routine QueryUserAfter(double delaySeconds);
    engine::Routine Snapshot();
    engine::Routine SnapshotAfter(double delaySeconds);
    void DoSnapshot();
    void DoSnapshotIfNeed();

    bool isLoggedIn() const { return loggedIn; }
    bool isUserInited() const { return userInited; }
    bool isFbLoggedIn() const;

    static void Reflect(engine::ClassBuilder<ProfileController>& c);

private:
    static DateTime Now();
    void LoginFailEvent(const std::string& type);
    double loginBackoff_ = 0;
    double queryBackoff_ = 0;
};

}  // namespace swish
