#pragma once
// ParticleGroup: scales the emission of a group of particle systems by a combo level. When it is
// created it records every particle system of its object and children that is active then, with
// a tenth of its authored emission multiplier as the base; SetMutliLevel(level) sets each to
// clamp(1 + 0.1 level, 1, 5) x base. The fire and tail effects that ride on a ball carry one.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/view/particle_system.h"

#include <cstdint>
#include <vector>

namespace swish {

struct ParticleParam {
    float emissionRate = 0;   // base multiplier: a tenth of the authored one
    int32_t maxParticles = 0; // the authored particle limit (recorded only)
    engine::Ref<engine::ParticleSystem> particle;
    static void Reflect(engine::ClassBuilder<ParticleParam>& c);
};

class ParticleGroup : public engine::Component {
public:
    std::vector<ParticleParam> particleParams;

    void SetMutliLevel(float level);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<ParticleGroup>& c);
};

}  // namespace swish
