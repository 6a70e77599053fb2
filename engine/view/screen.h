#pragma once
// The screen (or window) size in pixels that cameras and UI read. Portrait 1080 x 1920 until
// the window or a test sets another.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);
};

}  // namespace engine
