#include "enemy/chimera_shards.h"

#include <algorithm>

#include "content/enemy_tuning.h"
#include "math/fixed.h"

namespace hv::enemy {

std::vector<SpawnRequest> chimera_shard_spawns(const EnemyRecord& chimera, const EnemyTuning& tuning, int64_t seats) {
    std::vector<SpawnRequest> out;
    const ChimeraTuning& profile = tuning.chimera;
    const int64_t n = std::min(profile.SHARDS, kMaxChimeraShards);
    if (n <= 0) return out;
    const int64_t hp_milli =
        round_div(wrap_mul(hp_milli_at_level(tuning.hp_milli_rows, EnemyKind::CHIMERA_SHARD, seats),
                           profile.SHARD_HP_MILLI),
                  1000);
    const Vec perp{wrap_neg(chimera.facing.y), chimera.facing.x};
    const int64_t m = n != 1 ? n - 1 : 1;
    out.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t offset = round_div(wrap_mul(2 * i - n + 1, profile.SHARD_SPREAD), m);
        SpawnRequest& r = out.emplace_back();
        r.kind = EnemyKind::CHIMERA_SHARD;
        r.pos = vec_add(chimera.pos, Vec{fixed_mul(perp.x, offset), fixed_mul(perp.y, offset)});
        r.parent = chimera.id;
        r.hpMilli = hp_milli;
        r.seats = seats;
        r.fields = BirthOverrides{};
        r.fields->art = i % 2 == 0 ? "chimera-shard" : "chimera-shard-mirrored";
        r.home = chimera.home;
        r.facing = chimera.facing;
        r.exact = true;
    }
    return out;
}

} // namespace hv::enemy
