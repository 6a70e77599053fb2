/*
 * Keeps one process-wide screen size and dpi, which the static functions read and set.
 */
#include "engine/view/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
    int width = 1080, height = 1920;
    float dpi = 320;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetResolution(int width, int height) {
    // At least 1 each: SetResolution(0, 720) stores 1 x 720, so a ratio of the two never divides
    // by zero.
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }

}  // namespace engine
