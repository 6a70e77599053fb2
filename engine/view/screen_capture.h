#pragma once
// Screenshots that game code asks for. Only the program (app/) may read the window's pixels,
// so game code queues a request here; the window build installs a saver and saves every
// request once the frame it was asked in has been drawn. Headless no saver is installed and a
// request is refused, so the caller can say so. Per runtime; main thread only.
#include <filesystem>
#include <functional>
#include <vector>

namespace engine {

class ScreenCapture {
public:
    // Writes the last drawn frame to a PNG; false on failure.
    using Saver = std::function<bool(const std::filesystem::path& file)>;

    // Queues a screenshot of this frame; false (nothing queued) when no saver is installed.
    static bool Request(std::filesystem::path file);
    static bool canSave();
    // The requests not yet saved, oldest first.
    static std::vector<std::filesystem::path> pending();

    // ---- for the program ----
    static void SetSaver(Saver saver);
    // Saves and drops every queued request (call after the frame is drawn); the number saved.
    static int SavePending();
};

}  // namespace engine
