/*
 * Answers questions about the host machine and holds a few process-wide settings. The screen size
 * sits behind a mutex, while reachability and the awake flag are separate atomics, so setters and
 * getters may run on different threads. The device id is read from a file in the data folder, or
 * generated and written there when no valid one is found.
 */
#include "engine/platform/device.h"

#include "engine/log/log.h"
#include "engine/scene/data_paths.h"

#include <openssl/rand.h>

#include <atomic>
#include <fstream>
#include <mutex>

#ifndef SWISH_APP_VERSION
#error "SWISH_APP_VERSION comes from the CMake project version"
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {
// Besides the screen size, this serialises UniqueId, so two threads cannot both find no id file
// and make different ids.
std::mutex g_mutex;
int g_width = 1080, g_height = 1920;
std::atomic<NetworkReachability> g_reach{NetworkReachability::ViaLocalAreaNetwork};
std::atomic<bool> g_awake{false};

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
// Accepts the form UniqueId writes: 32 lowercase hex digits, two for each of 16 bytes. Anything
// else in the file leads to a new id.
bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

std::string Device::UniqueId() {
    std::lock_guard lock(g_mutex);
    fs::path file = DataPaths::PersistentDataPath() / "device_id";
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && IsHexId(Trim(id))) return Trim(id);
    }
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof(raw)) != 1) Log::Error("Device.UniqueId: no random bytes");
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : raw) {
        // High half first: byte 0x3f becomes '3', then 'f'.
        id.push_back(hex[b >> 4]);
        id.push_back(hex[b & 15]);
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << id << "\n";
    if (!out) Log::Error("Device.UniqueId: cannot write '{}'", file.string());
    return id;
}

std::string Device::Model() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    // A missing, empty or blank product name falls through to the generic one.
    if (in && std::getline(in, name) && !Trim(name).empty()) return Trim(name);
    return "Linux PC";
}

std::string Device::AppVersion() { return SWISH_APP_VERSION; }
fs::path Device::PersistentDataPath() { return DataPaths::PersistentDataPath(); }

int Device::ScreenWidth() {
    std::lock_guard lock(g_mutex);
    return g_width;
}
int Device::ScreenHeight() {
    std::lock_guard lock(g_mutex);
    return g_height;
}
void Device::SetScreenSize(int width, int height) {
    std::lock_guard lock(g_mutex);
    g_width = width;
    g_height = height;
}

NetworkReachability Device::Reachability() { return g_reach; }
void Device::SetReachability(NetworkReachability r) { g_reach = r; }
void Device::SetKeepScreenAwake(bool on) { g_awake = on; }
bool Device::keepScreenAwake() { return g_awake; }

void Device::ResetForTests() {
    // SetScreenSize locks g_mutex itself and the mutex is not recursive, so it must not be held
    // here.
    SetScreenSize(1080, 1920);
    g_reach = NetworkReachability::ViaLocalAreaNetwork;
    g_awake = false;
}

}  // namespace engine
