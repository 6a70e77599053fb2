/*
 * Keeps the build settings in static members that start at built-in defaults and may then be
 * replaced from build.json or by a web host given at run time. Load resets everything first, so
 * UseWebHost has to come after it to last. Both web addresses are built from one host by the same
 * two helpers, and an address from outside must pass the scheme check before it is stored.
 */
#include "src/config/custom_config.h"

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace swish {

std::string CustomConfig::homeUrl;
std::string CustomConfig::resUrl;
OpType CustomConfig::aimMeterType = OpType::Hold;
RunMode CustomConfig::debugMode = RunMode::PRODUCT;
std::string CustomConfig::adBanner;
std::string CustomConfig::adInterstitial;
std::string CustomConfig::adRewardAd;
std::string CustomConfig::adShopRewardAd;

namespace {
// The host must come without a trailing "/", since one is added here; callers strip it first.
std::string HomeOf(const std::string& host) { return host + "/" + CustomConfig::appName; }
std::string ResOf(const std::string& host) { return host + "/" + CustomConfig::resAppName + "/streamingassets/"; }

// Only web addresses: a settings typo must not turn requests into file or other schemes.
bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

std::string StripSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Fills the settings during static initialization, so they hold defaults even if Load is never
// called. It must stay below the string definitions above: statics in one source file are built in
// order, and Reset assigns to those strings.
struct StaticInit {
    StaticInit() { CustomConfig::Reset(); }
} staticInit;
}  // namespace

void CustomConfig::Reset() {
    homeUrl = HomeOf(kDefaultWebHost);
    resUrl = ResOf(kDefaultWebHost);
    aimMeterType = OpType::Hold;
    debugMode = RunMode::PRODUCT;
    adBanner = "dev-banner";
    adInterstitial = "dev-interstitial";
    adRewardAd = "dev-rewarded";
    adShopRewardAd = "dev-shop-rewarded";
}

bool CustomConfig::UseWebHost(const std::string& host) {
    if (!IsWebAddress(host)) {
        engine::Log::Error("CustomConfig.UseWebHost: the web host must start with http:// or https://, got '{0}'", host);
        return false;
    }
    const std::string base = StripSlash(host);
    homeUrl = HomeOf(base);
    resUrl = ResOf(base);
    return true;
}

bool CustomConfig::Load(const std::filesystem::path& settingsDir) {
    // Starting from the defaults means an early return below leaves a complete set, and a second
    // Load keeps nothing of the first.
    Reset();
    std::filesystem::path file = settingsDir / "build.json";
    std::ifstream in(file);
    if (!in) {
        engine::Log::Warn("CustomConfig.Load: {0} not found; using the built-in settings", file.string());
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        engine::Log::Error("CustomConfig.Load: {0}: {1}", file.string(), e.what());
        return false;
    }
    if (!j.is_object()) {
        engine::Log::Error("CustomConfig.Load: {0}: expected an object", file.string());
        return false;
    }
    // Leaves out as it was when the key is absent or not text, which is how defaults survive.
    auto text = [&](const char* key, std::string& out) {
        if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
    };
    // Reads into a local first, so a refused address never reaches out.
    auto url = [&](const char* key, std::string& out) {
        std::string v;
        text(key, v);
        if (v.empty()) return;
        if (!IsWebAddress(v)) {
            engine::Log::Error("CustomConfig.Load: \"{0}\" must start with http:// or https://, got '{1}'", key, v);
            return;
        }
        out = StripSlash(v);
    };
    // The host sets both addresses, then "homeUrl" and "resUrl" override them one at a time. With
    // "webHost" and "resUrl" given, homeUrl comes from the host and resUrl from its own key.
    std::string host;
    url("webHost", host);
    if (!host.empty()) {
        homeUrl = HomeOf(host);
        resUrl = ResOf(host);
    }
    url("homeUrl", homeUrl);
    std::string res;
    url("resUrl", res);
    // url dropped the trailing slashes, but resUrl must end in exactly one, so it is put back.
    if (!res.empty()) resUrl = res + "/";

    // Names match exactly, including case; an unknown one is logged and the default stays.
    std::string aim;
    text("aimMeterType", aim);
    if (aim == "Hold") aimMeterType = OpType::Hold;
    else if (aim == "Swipe") aimMeterType = OpType::Swipe;
    else if (!aim.empty()) engine::Log::Error("CustomConfig.Load: aimMeterType is Hold or Swipe, got '{0}'", aim);

    std::string mode;
    text("runMode", mode);
    if (mode == "DEV") debugMode = RunMode::DEV;
    else if (mode == "DEBUG") debugMode = RunMode::DEBUG;
    else if (mode == "PRODUCT") debugMode = RunMode::PRODUCT;
    else if (!mode.empty()) engine::Log::Error("CustomConfig.Load: runMode is DEV, DEBUG or PRODUCT, got '{0}'", mode);

    text("adBanner", adBanner);
    text("adInterstitial", adInterstitial);
    text("adRewardAd", adRewardAd);
    text("adShopRewardAd", adShopRewardAd);
    return true;
}

}  // namespace swish
