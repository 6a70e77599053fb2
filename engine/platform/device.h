#pragma once
// Facts about the device the game runs on. Headless runs and tests get fixed, settable values.
#include <filesystem>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Device {
public:
    // A random id made once and kept in the data folder ("device_id"), the same on every run.
    static std::string UniqueId();
    static std::string Model();  // the machine's product name, or "Linux PC"
    static const char* Platform() { return "linux"; }
    static std::string AppVersion();  // the build's project version, e.g. "0.1.0"
    static std::filesystem::path PersistentDataPath();

    // Screen size in pixels: the window sets it; headless runs default to 1080 x 1920.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // ViaLocalAreaNetwork unless a test says otherwise.
    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability r);

    // Keeps the display on while playing; nothing to do on the desktop or headless.
    static void SetKeepScreenAwake(bool on);
    static bool keepScreenAwake();

    // Back to the defaults above (the id file stays).
    static void ResetForTests();
};

}  // namespace engine
