#pragma once
// Rate-this-app stand-in. Show asks the player; the answer comes on the main thread in the
// next frame, from the scripted queue first, then from the standing answer (dismissed, 0
// stars unless set).
#include <deque>
#include <functional>

namespace engine {

struct RateAnswer {
    bool act = false;  // the player chose to rate
    int star = 0;      // 0..5
};

class RateApp {
public:
    using Callback = std::function<void(bool act, int star)>;
    static void Show(Callback callback);
    static void SetAnswer(RateAnswer answer);
    static void QueueAnswer(RateAnswer answer);
    static int shownCount();
    static void Reset();
};

}  // namespace engine
