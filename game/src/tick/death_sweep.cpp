#include "tick/death_sweep.h"

#include <unordered_set>

#include "records/enemy_state_access.h"

namespace hv {

namespace {

// Ticks come from stored worlds; their difference wraps rather than overflow.
int64_t tick_difference(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

std::optional<int64_t> non_negative(std::optional<int64_t> v) {
    if (v && *v < 0) return std::nullopt;
    return v;
}

// Owners whose dependants die with them.
constexpr uint32_t kOwnerFlag = 4;

} // namespace

DeathRecord death_record_of(const EnemyRecord& enemy) {
    DeathRecord d;
    d.id = enemy.id;
    d.tick = enemy.gone.value_or(0);
    d.cause = enemy.despawnCause;
    d.kind = enemy.kind;
    d.pos = enemy.pos;
    d.facing = enemy.facing;
    d.vel = enemy.vel;
    d.killer = enemy.killer;
    d.supportOwner = enemy.common.supportOwner;
    d.impactTick = non_negative(get_state_impactTick(enemy));
    d.refundTick = non_negative(get_state_refundTick(enemy));
    d.art = get_state_art(enemy);
    return d;
}

DeathSweep sweep_deaths(const std::vector<EnemyRecord>& enemies, const std::vector<EnemyRecord>& spawned,
                        const std::vector<DeathRecord>& deaths, int64_t at_tick, int64_t keep_ticks) {
    DeathSweep out;
    out.enemies.reserve(enemies.size() + spawned.size());
    out.deaths.reserve(deaths.size());

    for (const DeathRecord& d : deaths) {
        if (tick_difference(at_tick, d.tick) < keep_ticks) out.deaths.push_back(d);
    }
    for (const std::vector<EnemyRecord>* list : {&enemies, &spawned}) {
        for (const EnemyRecord& e : *list) {
            if (e.gone) {
                out.deaths.push_back(death_record_of(e));
            } else {
                out.enemies.push_back(e);
            }
        }
    }

    std::unordered_set<int64_t> owners;
    for (const DeathRecord& d : out.deaths) {
        if (d.tick == at_tick && !d.supportOwner && enemy_kind_has_flag(d.kind, kOwnerFlag)) owners.insert(d.id);
    }
    if (owners.empty()) return out;

    // One level deep: records made here do not join the owner set.
    std::vector<EnemyRecord> survivors;
    survivors.reserve(out.enemies.size());
    for (EnemyRecord& e : out.enemies) {
        bool dies = false;
        int64_t cause = ENEMY_DESPAWN_KILLED;
        if (e.common.supportOwner) {
            dies = owners.count(*e.common.supportOwner) != 0;
            cause = ENEMY_DESPAWN_RETIRED;
        } else if (e.parent) {
            dies = owners.count(*e.parent) != 0;
            cause = ENEMY_DESPAWN_KILLED;
        }
        if (!dies) {
            survivors.push_back(std::move(e));
            continue;
        }
        EnemyRecord dead = carry_enemy(e);
        dead.hp = 0;
        dead.gone = at_tick;
        dead.despawnCause = cause;
        out.deaths.push_back(death_record_of(dead));
    }
    out.enemies = std::move(survivors);
    return out;
}

} // namespace hv
