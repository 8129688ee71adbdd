#include "combat/splash_fragments.h"

#include "base/random.h"
#include "content/combat_rules.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"

namespace hv::combat {

void spawn_splash(std::vector<BoltRecord>& bolts, const CombatRules& rules, Random& random, int64_t& nextId,
                  int64_t tick, Vec point, const BoltRecord& parent) {
    if (rules.splash_count <= 0) return;
    const Vec vel = parent.body.vel.value_or(Vec{});
    const Vec back{wrap_neg(vel.x), wrap_neg(vel.y)};
    for (int64_t i = 0; i < rules.splash_count; ++i) {
        const int64_t s = Random::range(random, rules.splash_speed_min_milli, rules.splash_speed_max_milli);
        const int64_t speed = fixed_div(wrap_mul(s, kFixedOne), 65536000);
        const int64_t a = Random::range(random, wrap_neg(rules.splash_cone_ang), rules.splash_cone_ang);
        const Vec u = unit_vector_at(trig_table(), angle_wrap(a));
        const int64_t id = nextId;
        nextId = wrap_add(nextId, 1);
        if (static_cast<int64_t>(bolts.size()) >= rules.max_projectiles) continue;
        const Vec dir = rotate_by_facing(back, u);
        BoltRecord fragment;
        fragment.body.id = id;
        fragment.body.pos = point;
        fragment.body.vel = Vec{fixed_mul(dir.x, speed), fixed_mul(dir.y, speed)};
        fragment.hullId = "splash";
        fragment.owner = parent.owner;
        fragment.attune = parent.attune;
        fragment.by = parent.by;
        fragment.dieTick = wrap_add(tick, rules.splash_life_ticks);
        bolts.push_back(std::move(fragment));
    }
}

} // namespace hv::combat
