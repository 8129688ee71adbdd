#include "combat/tally_step.h"

#include <algorithm>
#include <limits>

#include "content/enemy_tuning.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"
#include "records/ship_record.h"

namespace hv {

namespace {

// Phases named by the kinds' steps.
constexpr int64_t kLeechLatch = 54;
constexpr int64_t kLeechDive = 56;
constexpr int64_t kSapperLatch = 52;
constexpr int64_t kTorchDive = 53;
constexpr int64_t kTorchBlast = 54;

size_t slot_of(const EnemyRecord& enemy) { return static_cast<size_t>(enemy.kind); }

} // namespace

int64_t kill_points(const enemy::EnemyTuning& tuning, const EnemyRecord& enemy) {
    const size_t slot = slot_of(enemy);
    return slot < tuning.points.size() ? tuning.points[slot] : 0;
}

uint32_t kill_marks(const enemy::EnemyTuning& tuning, const EnemyRecord& enemy) {
    uint32_t bits = 0;
    const size_t slot = slot_of(enemy);
    if (slot < tuning.elite.size() && tuning.elite[slot]) bits |= 1u;
    bool marked = false;
    switch (enemy.kind) {
        case EnemyKind::CULVERIN:
            marked = get_state_mark(enemy).value_or(-1) != -1;
            break;
        case EnemyKind::LEECH:
            marked = (enemy.phase == kLeechDive || enemy.phase == kLeechLatch) &&
                     get_state_mark(enemy).value_or(-1) != -1;
            break;
        case EnemyKind::SAPPER: {
            check_enemy_state(enemy);
            const SapperState* s = enemy.state.get_if<SapperState>();
            marked = enemy.phase == kSapperLatch && s && s->bite != -1;
            break;
        }
        case EnemyKind::TORCH:
            marked = enemy.phase == kTorchDive || enemy.phase == kTorchBlast;
            break;
        default:
            break;
    }
    if (marked) bits |= 2u;
    return bits;
}

} // namespace hv

namespace hv::tally {

namespace {

// round_div(a * b * c, d) on the exact product, saturated to 64 bits; d > 0.
int64_t scaled_points(int64_t a, int64_t b, int64_t c, int64_t d) {
    using i128 = __int128;
    constexpr i128 kMax = std::numeric_limits<int64_t>::max();
    constexpr i128 kMin = std::numeric_limits<int64_t>::min();
    i128 p = static_cast<i128>(a) * b;
    p = std::clamp(p, kMin, kMax) * c;  // a clamped 64-bit value times c still fits
    i128 q = p / d;
    i128 r = p % d;
    if (r < 0) {
        r += d;
        q -= 1;
    }
    if (2 * r >= d) q += 1;
    return static_cast<int64_t>(std::clamp(q, kMin, kMax));
}

void level_up(SeatTally& row, const TallyUnits& units, int64_t tick) {
    row.mult = wrap_add(row.mult, 1);
    row.charge = std::max(wrap_sub(row.charge, kChargeFull), kChargeFloor);
    if (row.mult >= units.mult_max) row.charge = kChargeFull;
    row.multTick = tick;
}

[[nodiscard]] bool listed(const std::vector<int64_t>& list, int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

TallyState step(const TallyState& previous, const std::vector<std::optional<ShipRecord>>& previous_seats,
                const std::vector<std::optional<ShipRecord>>& seats, const std::vector<EnemyRecord>& enemies,
                const std::vector<bool>& no_revive, const std::vector<SeatActivity>& activities,
                const TallyUnits& units, const TallyInput& input, const enemy::EnemyTuning& tuning, bool count_marks,
                int64_t tick) {
    if (input.reset) {
        TallyState fresh = TallyState::make();
        fresh.show = input.show;
        fresh.over = input.over;
        return fresh;
    }
    TallyState out = previous;
    const size_t n = out.ships.size();
    const auto row_index = [n](int64_t index) { return index >= 0 && static_cast<uint64_t>(index) < n; };

    for (size_t i = 0; i < n; ++i) {
        SeatTally& row = out.ships[i];
        if (i < activities.size()) {
            const SeatActivity& a = activities[i];
            row.dealt = wrap_add(row.dealt, a.dealt);
            row.shots = wrap_add(row.shots, a.shots);
            row.hits = wrap_add(row.hits, a.hits);
            if (a.touched || listed(input.touched, static_cast<int64_t>(i))) row.touchTick = tick;
        } else if (listed(input.touched, static_cast<int64_t>(i))) {
            row.touchTick = tick;
        }
        if (i >= previous_seats.size() || i >= seats.size() || !previous_seats[i] || !seats[i]) continue;
        const ShipRecord& before = *previous_seats[i];
        const ShipRecord& after = *seats[i];
        const int64_t loss =
            wrap_sub(wrap_add(before.shield, before.hp), wrap_add(after.shield, after.hp));
        if (loss > 0) row.taken = wrap_add(row.taken, loss);
        if (!before.downed && after.downed) {
            row.deaths = wrap_add(row.deaths, 1);
            row.mult = 1;
            row.charge = 0;
            row.touchTick = -1;
        }
        if (before.downed && !after.downed && !(i < no_revive.size() && no_revive[i]) &&
            row_index(after.helpedBy)) {
            SeatTally& helper = out.ships[static_cast<size_t>(after.helpedBy)];
            helper.revives = wrap_add(helper.revives, 1);
        }
    }

    for (const EnemyRecord& enemy : enemies) {
        if (enemy.gone != tick || enemy.despawnCause != ENEMY_DESPAWN_KILLED || !enemy.killer ||
            !row_index(*enemy.killer)) {
            continue;
        }
        SeatTally& row = out.ships[static_cast<size_t>(*enemy.killer)];
        row.kills = wrap_add(row.kills, 1);
        row.touchTick = tick;
        if (input.scoring) {
            const int64_t points = std::max<int64_t>(kill_points(tuning, enemy), 0);
            row.score = wrap_add(row.score, scaled_points(points, row.mult, units.modifier_milli, 1000));
            if (row.mult < units.mult_max) {
                row.charge = wrap_add(row.charge, units.charge_per_kill);
                if (row.charge >= kChargeFull) level_up(row, units, tick);
            } else {
                row.charge = kChargeFull;
                row.capTick = tick;
            }
        }
        if (count_marks) {
            const uint32_t bits = kill_marks(tuning, enemy);
            for (size_t b = 0; b < 5 && b < row.marks.size(); ++b) {
                if (bits & (1u << b)) row.marks[b] = wrap_add(row.marks[b], 1);
            }
        }
    }

    for (SeatTally& row : out.ships) {
        if (!input.scoring) {
            row.mult = 1;
            row.charge = 0;
            continue;
        }
        const bool idle = row.touchTick < 0 || wrap_sub(tick, row.touchTick) > units.hold_ticks;
        if (idle) {
            if (row.mult > 1 || row.charge > 0) {
                row.charge = wrap_sub(row.charge, units.drain_per_tick);
                if (row.charge < 0) {
                    if (row.mult < 2) {
                        row.charge = 0;
                    } else {
                        row.mult -= 1;
                        row.charge = kChargeFull - 1;
                    }
                }
            }
        } else if (row.mult < units.mult_max) {
            row.charge = wrap_add(row.charge, units.sustain_per_tick);
            if (row.charge >= kChargeFull) level_up(row, units, tick);
        } else {
            row.charge = kChargeFull;
        }
    }

    for (const TallyGrant& grant : input.grants) {
        if (!row_index(grant.seat) || grant.index < 0 || grant.index > 4 || grant.amount <= 0) continue;
        std::vector<int64_t>& marks = out.ships[static_cast<size_t>(grant.seat)].marks;
        const size_t at = static_cast<size_t>(grant.index);
        if (at < marks.size()) marks[at] = wrap_add(marks[at], grant.amount);
    }

    bool ready = true;
    if (!input.settle || (!input.show && !input.over)) {
        out.settleFrom.reset();
    } else {
        if (!out.settleFrom) {
            out.settleFrom = (previous.show || previous.over) ? wrap_sub(tick, units.board_hold_ticks) : tick;
        }
        ready = wrap_sub(tick, *out.settleFrom) >= units.board_hold_ticks;
    }
    out.show = input.show && ready;
    out.over = input.over && ready;
    return out;
}

} // namespace hv::tally
