// soundgen: writes the game's sound clips (short synthesised 16-bit mono .wav files).
//   soundgen <output folder>   (normally content/resources/Sounds)
// The output is the same bytes on every run, so regenerating leaves the tree unchanged.
#include "clips.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns each recipe into a mono .wav file under the folder given on the command line. For every
// entry of Recipes(), main has Synth compute the samples as doubles, Wav pack them into a complete
// file image in memory, and then compares that image with what is on disk before writing. Nothing
// carries over from one clip to the next, so recipes can be added or reordered without altering
// other clips' bytes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A fixed-seed generator: the same noise on every machine.
struct Lcg {
    uint32_t s = 12345;
    double Next() {
        s = s * 1664525u + 1013904223u;
        // The shift leaves the top 24 bits, and dividing by 2^23 gives [0, 2) before the
        // subtraction.
        return (s >> 8) / 8388608.0 - 1.0;  // [-1, 1)
    }
};

std::vector<double> Synth(const soundgen::ClipRecipe& r) {
    const int n = static_cast<int>(r.seconds * kRate);
    std::vector<double> out(static_cast<std::size_t>(n));
    // A fresh generator per call restarts the noise sequence for every clip.
    Lcg noise;
    double phase = 0, low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = static_cast<double>(i) / n;  // 0..1 through the clip
        // A 5 ms fade-in, about 110 samples, so that no clip starts with a click.
        const double attack = std::min(1.0, t / 0.005);
        double v = 0;
        switch (r.shape) {
            case soundgen::Shape::Tone:
                v = std::sin(2 * kPi * r.freqHz * t) * std::exp(-6 * u);
                break;
            case soundgen::Shape::Chord:
                // Dividing by 2.1, the sum of the weights 1, 0.6 and 0.5, keeps the chord within
                // [-1, 1].
                v = (std::sin(2 * kPi * r.freqHz * t) + 0.6 * std::sin(2 * kPi * r.freqHz * 1.25 * t) +
                     0.5 * std::sin(2 * kPi * r.freqHz * 1.5 * t)) /
                    2.1 * std::exp(-3 * u);
                break;
            case soundgen::Shape::Thump:
                v = (std::sin(2 * kPi * r.freqHz * t) * 0.8 + noise.Next() * 0.3 * std::exp(-40 * t)) * std::exp(-12 * u);
                break;
            case soundgen::Shape::Noise: {
                // The cap at 1 is reached near 3509 Hz; from there on the noise passes unfiltered.
                const double k = std::min(1.0, r.freqHz / kRate * 2 * kPi);
                low += k * (noise.Next() - low);  // one-pole low-pass
                v = low * 2.0 * std::sin(kPi * u);
                break;
            }
            case soundgen::Shape::Sweep: {
                const double f = r.freqHz + (r.freqHz2 - r.freqHz) * u;
                // Phase is accumulated because sin(2 * pi * f * t) with a changing f would
                // overshoot the end pitch.
                phase += 2 * kPi * f / kRate;
                v = std::sin(phase) * std::sin(kPi * u);
                break;
            }
            case soundgen::Shape::Loop: {
                // Two notes per second on whole cycles of the envelope, so the end meets the start.
                const double note = (static_cast<int>(t * 2) % 2 == 0) ? r.freqHz : r.freqHz * 1.5;
                // The envelope is zero at each half second, which hides the note change; a clean
                // loop needs a length in multiples of 0.5 s.
                const double env = std::sin(kPi * std::fmod(t * 2, 1.0));
                v = std::sin(2 * kPi * note * t) * env * 0.7;
                break;
            }
        }
        out[static_cast<std::size_t>(i)] = v * attack * r.volume;
    }
    return out;
}

// Low byte first, as WAV requires, whatever the host's byte order.
void Put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v & 0xffff));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

std::string Wav(const std::vector<double>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string b = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: one second gives 44100 data bytes, 44136
    // here and a 44144-byte file.
    Put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kRate);
    Put32(b, kRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, dataBytes);
    for (double s : samples) {
        // Louder mixes are clipped here, since a value beyond 32767 would wrap in the int16_t
        // cast.
        const double c = std::max(-1.0, std::min(1.0, s));
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    int written = 0;
    for (const auto& r : soundgen::Recipes()) {
        const fs::path file = root / (r.path + ".wav");
        const std::string bytes = Wav(Synth(r));
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // Unchanged files are left alone (no needless rebuilds of what depends on them).
        if (fs::exists(file) && fs::file_size(file) == bytes.size()) {
            std::ifstream in(file, std::ios::binary);
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Also catches a failed open; the run stops at the first such clip, and files already
        // written stay.
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("soundgen: %zu clips, %d written to %s\n", soundgen::Recipes().size(), written, root.string().c_str());
    return 0;
}
