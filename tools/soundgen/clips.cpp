/*
 * Holds the table of sound clips as plain data: a row pairs a clip's name with a Shape and the
 * numbers for it. Nothing is computed here; Recipes hands out the whole table, in the order
 * written, and a new clip needs just a new row. The names are distinct, and a slash in one groups
 * related clips, as in "ball/impact_net_1".
 */
#include "clips.h"

namespace soundgen {

// Takes no lock and needs no set-up call: the language builds a function's static once, on the
// first call, even when several threads arrive together. Later calls return the same table.
const std::vector<ClipRecipe>& Recipes() {
    // Rows are filled by position and may stop early, which leaves the rest at their defaults. To
    // set the last number a row must also give the one before it, hence the 0 in "button": 1200,
    // 0, 0.5. The Sweep rows all give a second value after the first, such as 400 and 150 for
    // "loss"; rows of other shapes leave it out or write 0.
    static const std::vector<ClipRecipe> all = {
        // music
        {"music/bg1", Shape::Loop, 2.0f, 220},
        {"music/bg2", Shape::Loop, 2.0f, 247},
        {"music/home", Shape::Loop, 2.0f, 262},
        {"music/home_level", Shape::Loop, 2.0f, 294},
        {"music/dunk", Shape::Loop, 2.0f, 196},
        // ball contacts, one set each
        {"ball/impact_floor_1", Shape::Thump, 0.18f, 90},
        {"ball/impact_floor_2", Shape::Thump, 0.18f, 100},
        {"ball/impact_floor_3", Shape::Thump, 0.18f, 80},
        {"ball/impact_net_1", Shape::Noise, 0.25f, 3000},
        {"ball/impact_net_2", Shape::Noise, 0.22f, 2500},
        {"ball/impact_ring_1", Shape::Tone, 0.35f, 880},
        {"ball/impact_ring_2", Shape::Tone, 0.35f, 990},
        {"ball/impact_sheet_1", Shape::Thump, 0.2f, 160},
        {"ball/impact_sheet_2", Shape::Thump, 0.2f, 180},
        {"ball/impact_pole_1", Shape::Tone, 0.3f, 440},
        {"ball/impact_pole_2", Shape::Tone, 0.3f, 415},
        {"ball/impact_obstacle_1", Shape::Thump, 0.2f, 130},
        {"ball/impact_obstacle_2", Shape::Thump, 0.2f, 120},
        {"ball/woof_1", Shape::Sweep, 0.25f, 300, 900, 0.4f},
        {"ball/woof_2", Shape::Sweep, 0.25f, 350, 1000, 0.4f},
        {"ball/receive_1", Shape::Thump, 0.12f, 110},
        {"ball/receive_2", Shape::Thump, 0.12f, 140},
        {"ball/in_wind", Shape::Noise, 1.0f, 800, 0, 0.3f},
        {"dunk/dunk_1", Shape::Sweep, 0.4f, 600, 150},
        {"dunk/dunk_2", Shape::Sweep, 0.4f, 700, 120},
        // feedback
        {"goal", Shape::Chord, 0.5f, 523},
        {"goal_clear", Shape::Chord, 0.6f, 659},
        {"goal_clear_special", Shape::Chord, 0.8f, 784},
        {"loss", Shape::Sweep, 0.6f, 400, 150},
        {"bonus_open", Shape::Chord, 0.5f, 587},
        {"new_record", Shape::Chord, 0.9f, 698},
        {"game_over", Shape::Sweep, 0.9f, 500, 120},
        {"button", Shape::Tone, 0.06f, 1200, 0, 0.5f},
        {"tictac", Shape::Tone, 0.08f, 1500, 0, 0.5f},
        {"star", Shape::Chord, 0.4f, 880},
        {"bonus_time", Shape::Chord, 0.6f, 740},
        {"level_start", Shape::Chord, 0.6f, 440},
        {"buy", Shape::Chord, 0.35f, 988},
        {"collect_gem", Shape::Tone, 0.25f, 1760},
        {"complete_new_record", Shape::Chord, 1.0f, 523},
        {"count_number", Shape::Tone, 1.0f, 1000, 0, 0.4f},
        // voice lines
        {"voice/yeah", Shape::Sweep, 0.4f, 300, 500},
        {"voice/cool", Shape::Sweep, 0.4f, 350, 280},
        {"voice/great", Shape::Sweep, 0.45f, 280, 420},
        {"voice/good", Shape::Sweep, 0.35f, 320, 360},
        // loaded by name
        {"ohno", Shape::Sweep, 0.5f, 450, 200},
        {"fail", Shape::Sweep, 0.5f, 350, 150},
        {"vs/round_start", Shape::Chord, 0.6f, 494},
        {"vs/victory", Shape::Chord, 1.2f, 659},
        {"vs/tick", Shape::Tone, 0.06f, 1800, 0, 0.5f},
        {"cheerup", Shape::Noise, 1.2f, 1200, 0, 0.6f},
        {"allstar_league_up", Shape::Sweep, 0.8f, 440, 1320},
        {"allstar_league_down", Shape::Sweep, 0.8f, 660, 220},
        {"audience/audience_wow", Shape::Noise, 1.2f, 900, 0, 0.6f},
        // campaign result and countdown
        {"star1", Shape::Chord, 0.4f, 880},
        {"star2", Shape::Chord, 0.4f, 988},
        {"star3", Shape::Chord, 0.45f, 1175},
        {"level/great", Shape::Sweep, 0.6f, 330, 520},
        {"level/exellent", Shape::Sweep, 0.8f, 300, 660},
        {"level/last_seconds", Shape::Tone, 0.5f, 1760, 0, 0.5f},
        {"claim_reward", Shape::Chord, 0.6f, 784},
    };
    // A reference to the static, not a copy, so callers may keep it, and pointers to its rows,
    // until the statics are destroyed at exit.
    return all;
}

}  // namespace soundgen
