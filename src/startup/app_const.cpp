/*
 * Gives AppConst's three settable statics their storage and starting values, and registers them
 * with the constants and FrameworkRoot under their C++ names, so a name changed here changes what
 * scripts must ask for.
 */
#include "src/startup/app_const.h"

#include "engine/platform/device.h"

namespace swish {

std::string AppConst::UserId;
std::string AppConst::SocketAddress;
int32_t AppConst::SocketPort = 0;

// Built anew on each call from the device's data path: with AppName "Zentro", a data path of
// /data/app gives /data/app/Zentro.
std::string AppConst::FrameworkRoot() { return (engine::Device::PersistentDataPath() / AppName).string(); }

void AppConst::Reflect(engine::ClassBuilder<AppConst>& c) {
    // An enum class does not convert to an integer by itself, hence the cast; PRODUCT is published
    // as 3.
    c.constant("debugMode", static_cast<int64_t>(debugMode))
        .constant("ExampleMode", ExampleMode)
        .constant("UpdateMode", UpdateMode)
        .constant("LuaByteMode", LuaByteMode)
        .constant("LuaBundleMode", LuaBundleMode)
        .constant("TimerInterval", TimerInterval)
        .constant("GameFrameRate", GameFrameRate)
        .constant("AppName", AppName)
        .constant("LuaTempDir", LuaTempDir)
        .constant("AssetDirDev", AssetDirDev)
        .constant("AppPrefix", AppPrefix)
        .constant("ExtName", ExtName)
        .constant("AssetDir", AssetDir)
        .constant("AssetDirDevFull", AssetDirDevFull)
        .constant("isDebugMode", isDebugMode)
        .constant("isDevMode", isDevMode)
        .staticField("UserId", &AppConst::UserId)
        .staticField("SocketAddress", &AppConst::SocketAddress)
        .staticField("SocketPort", &AppConst::SocketPort)
        .staticMethod("FrameworkRoot", &AppConst::FrameworkRoot);
}

}  // namespace swish
