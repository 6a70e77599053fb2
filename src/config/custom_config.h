#pragma once
// CustomConfig: the build settings, read once from content/settings/build.json before first use
// (web base addresses, aim-meter type, run mode of the script host, advertisement unit ids).
#include "src/config/enums.h"

#include <filesystem>
#include <string>

namespace swish {

class CustomConfig {
public:
    CustomConfig() = delete;

    static constexpr const char* appName = "rimcast_shooter";
    static constexpr const char* resAppName = "rimcast_shooter_res";
    // The web host used when build.json names none: the local development server.
    static constexpr const char* kDefaultWebHost = "http://127.0.0.1:8080";

    static std::string homeUrl;  // web host + "/" + appName; no trailing "/"
    static std::string resUrl;   // web host + "/" + resAppName + "/streamingassets/"
    static OpType aimMeterType;  // Hold builds the hold meter, Swipe the swipe meter
    static RunMode debugMode;
    static constexpr bool updateMode = true;
    static constexpr bool luaBundleMode = false;
    static std::string adBanner, adInterstitial, adRewardAd, adShopRewardAd;

    // Reads build.json in settingsDir: "webHost" (or "homeUrl" / "resUrl" in full), "aimMeterType"
    // ("Hold" | "Swipe"), "runMode" ("DEV" | "DEBUG" | "PRODUCT") and the four "ad*" unit ids.
    // Absent keys keep the defaults; bad values are logged and keep them too. Other keys (the
    // app's "startScene") are not ours. False when the file is unreadable.
    static bool Load(const std::filesystem::path& settingsDir);
    // Points homeUrl and resUrl at a web host ("http://127.0.0.1:8080"; trailing "/" dropped), as
    // --web-host and the development servers do. False (logged, nothing changed) for an address
    // that is not http:// or https://.
    static bool UseWebHost(const std::string& host);
    // Back to the built-in defaults.
    static void Reset();
};

}  // namespace swish
