#pragma once
// The game's sound clips: each one a short synthesised recipe, written as 16-bit mono PCM .wav
// under content/resources/Sounds/. The list names every clip and clip-set member the sound
// service holds, plus the clips loaded by name.
#include <string>
#include <vector>

namespace soundgen {

enum class Shape {
    Tone,    // a decaying sine (clicks, ticks, voices)
    Chord,   // three stacked sines (goal and reward stingers)
    Thump,   // low sine with a noise burst (ball contacts)
    Noise,   // filtered noise (nets, whooshes)
    Sweep,   // a rising or falling sine (woofs, dunks)
    Loop,    // a gentle two-note pattern that loops cleanly (music)
};

struct ClipRecipe {
    std::string path;   // under Sounds/, without ".wav"
    Shape shape;
    float seconds;
    float freqHz;       // base pitch (end pitch for a sweep is freqHz2)
    float freqHz2 = 0;
    float volume = 0.6f;
};

const std::vector<ClipRecipe>& Recipes();

}  // namespace soundgen
