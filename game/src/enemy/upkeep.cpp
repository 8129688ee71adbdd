#include "enemy/upkeep.h"

#include <algorithm>
#include <limits>

#include "content/enemy_tuning.h"
#include "enemy/chimera_shards.h"
#include "enemy/lien_strike.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();
constexpr int64_t kWindup = 81;
constexpr int64_t kStrike = 82;
constexpr int64_t kStomp = 84;

template <typename T>
T& state_of(EnemyRecord& e) {
    check_enemy_state(e);
    T* s = e.state.get_if<T>();
    if (!s) enemy_state_kind_error(e.kind, T::kKind);
    return *s;
}

template <typename T>
const T& state_of(const EnemyRecord& e) {
    check_enemy_state(e);
    const T* s = e.state.get_if<T>();
    if (!s) enemy_state_kind_error(e.kind, T::kKind);
    return *s;
}

int64_t seat_row(const EnemyTuning& t, EnemyKind kind, int64_t seats, int64_t rule) {
    return hp_milli_for(t.pressure_milli, t.boss_hp_milli, t.hp_milli_rows, kind, seats, rule);
}

// value scaled by the enemy's hpScale; unscaled without one.
int64_t scaled_cap(const EnemyRecord& e, int64_t value) {
    return e.hpScale ? round_div(wrap_mul(value, *e.hpScale), 1000) : value;
}

void rescale_one(EnemyRecord& e, const EnemyTuning& t, int64_t old_seats, int64_t seats) {
    const int64_t old_row = seat_row(t, e.kind, old_seats, e.seatRule);
    const int64_t new_row = seat_row(t, e.kind, seats, e.seatRule);
    if (old_row <= 0 || old_row == new_row) return;
    const int64_t d = e.hpScale.value_or(1000);
    const int64_t q = round_div(wrap_mul(new_row, d), old_row);
    const int64_t scale = std::max<int64_t>(q, 1);
    if (q != 1000) {
        e.hpScale = scale;
    } else {
        e.hpScale.reset();
    }
    int64_t cap = kUnlimited;
    const auto slot = static_cast<size_t>(e.kind);
    if (slot < t.combat_max_hp.size() && t.combat_max_hp[slot] && *t.combat_max_hp[slot] > 0)
        cap = scaled_cap(e, *t.combat_max_hp[slot]);
    e.hp = rescale_clamped(e.hp, d, scale, cap);
    // A scale below one thousandth cannot be divided by: the guard stays as it is then.
    if (e.guardMax && d >= 1) {
        e.guardMax = round_div(wrap_mul(scale, *e.guardMax), d);
        if (e.guard) e.guard = rescale_clamped(*e.guard, d, scale, *e.guardMax);
    }
    switch (e.kind) {
    case EnemyKind::FACET: {
        FacetState& s = state_of<FacetState>(e);
        s.shield = rescale_clamped(s.shield, d, scale, scaled_cap(e, t.facet.SHIELD_HP));
        break;
    }
    case EnemyKind::MINELAYER: {
        MinelayerState& s = state_of<MinelayerState>(e);
        s.rackHp = rescale_clamped(s.rackHp, d, scale, scaled_cap(e, t.minelayer.RACK_HP));
        break;
    }
    case EnemyKind::OBSIDIAN_FANG: {
        ObsidianFangState& s = state_of<ObsidianFangState>(e);
        s.plateHp = rescale_clamped(s.plateHp, d, scale, scaled_cap(e, t.fang.PLATE_HP));
        break;
    }
    case EnemyKind::BURR: {
        BurrState& s = state_of<BurrState>(e);
        s.windHp = rescale_clamped(s.windHp, d, scale, cap);
        break;
    }
    default:
        break;
    }
}

[[nodiscard]] bool attacking(const EnemyRecord& e) { return e.phase == kWindup || e.phase == kStrike; }

const EnemyRecord* first_with_id(const std::vector<EnemyRecord>& enemies, int64_t id) {
    for (const EnemyRecord& e : enemies)
        if (e.id == id) return &e;
    return nullptr;
}

[[nodiscard]] bool live_id(const std::vector<EnemyRecord>& enemies, int64_t id) {
    return std::any_of(enemies.begin(), enemies.end(), [id](const EnemyRecord& e) { return e.id == id && !e.gone; });
}

// Step 6: whether the spawner's kind takes back a telegraph that is still filling.
[[nodiscard]] bool kind_drops(const EnemyRecord& q) {
    switch (q.kind) {
    case EnemyKind::CULVERIN:
        return q.gone.has_value();
    case EnemyKind::KILNBORN:
    case EnemyKind::LIEN_ENGINE:
        return !attacking(q) && q.phase != kStomp;
    case EnemyKind::KILNMAW: {
        const KilnmawState& s = state_of<KilnmawState>(q);
        return !attacking(q) && s.impactTick != s.clockTick;
    }
    case EnemyKind::MINELAYER:
        return state_of<MinelayerState>(q).rackBreakTick >= 0;
    case EnemyKind::SUTURE:
    case EnemyKind::UMBRA_REGENT:
        return !attacking(q);
    default:
        return false;
    }
}

// Step 7: re-places a telegraph on its spawner; false drops it.
[[nodiscard]] bool replace_on(TelegraphRecord& t, const EnemyRecord& q) {
    const TelegraphNotes& notes = *t.k;
    if (q.kind == EnemyKind::LIEN_ENGINE) return lien_keep_strike(t, q);
    if (q.kind == EnemyKind::KILNMAW) {
        const KilnmawState& s = state_of<KilnmawState>(q);
        if (!notes.attackTick || *notes.attackTick != s.attackTick) return false;
        if (s.impactTick == s.clockTick) {
            t.body.pos = Vec{s.markX, s.markY};
            t.fillFor = 1;
            t.body.facing.reset();
            t.len.reset();
            return true;
        }
        if (!attacking(q)) return false;
        const int64_t v = wrap_sub(wrap_add(s.deadline, s.lungeTicks.value_or(0)), s.clockTick);
        const int64_t next = wrap_add(v, 1);
        t.fillFor = std::max<int64_t>(next, 2);
        t.fillTotal = std::max<int64_t>(next, s.chargeTicks.value_or(0));
        return true;
    }
    if (notes.carry && t.fillFor >= 1) {
        t.body.pos = vec_add(q.pos, Vec{fixed_mul(q.facing.x, *notes.carry), fixed_mul(q.facing.y, *notes.carry)});
        t.body.facing = q.facing;
    }
    return true;
}

} // namespace

std::optional<std::vector<EnemyRecord>> rescale_for_seats(const std::vector<EnemyRecord>& enemies,
                                                          const EnemyTuning& tuning, int64_t seats) {
    std::optional<std::vector<EnemyRecord>> out;
    for (size_t i = 0; i < enemies.size(); ++i) {
        const EnemyRecord& source = enemies[i];
        if (source.gone || !source.seats || *source.seats == seats) continue;
        if (!out) out = enemies;
        EnemyRecord& e = (*out)[i];
        const int64_t old_seats = *e.seats;
        e.seats = seats;
        rescale_one(e, tuning, old_seats, seats);
    }
    return out;
}

std::vector<SpawnRequest> chimera_deaths(const std::vector<EnemyRecord>& enemies, const EnemyTuning& tuning,
                                         int64_t seats, int64_t tick) {
    std::vector<SpawnRequest> out;
    for (const EnemyRecord& e : enemies) {
        if (e.kind != EnemyKind::CHIMERA || e.gone != tick) continue;
        if (e.common.supportOwner && e.despawnCause != 0) continue;
        std::vector<SpawnRequest> shards = chimera_shard_spawns(e, tuning, seats);
        out.insert(out.end(), std::make_move_iterator(shards.begin()), std::make_move_iterator(shards.end()));
    }
    return out;
}

std::vector<TelegraphRecord> follow_owners(const std::vector<TelegraphRecord>& telegraphs,
                                           const std::vector<EnemyRecord>& enemies) {
    std::vector<TelegraphRecord> out;
    out.reserve(telegraphs.size());
    for (const TelegraphRecord& t : telegraphs) {
        if (!t.k) {
            out.push_back(t);
            continue;
        }
        const TelegraphNotes& notes = *t.k;
        if (notes.supportOwner && !live_id(enemies, *notes.supportOwner)) continue;
        if (!notes.spawner || *notes.spawner == -1) {
            out.push_back(t);
            continue;
        }
        const EnemyRecord* q = first_with_id(enemies, *notes.spawner);
        if (t.fillFor < 1) {
            if (!q) {
                out.push_back(t);
                continue;
            }
        } else {
            if (notes.owned && *notes.owned) {
                if (!q || q->gone) continue;
            } else if (!q) {
                out.push_back(t);
                continue;
            }
            if (kind_drops(*q)) continue;
        }
        TelegraphRecord moved = t;
        if (replace_on(moved, *q)) out.push_back(std::move(moved));
    }
    return out;
}

} // namespace hv::enemy
