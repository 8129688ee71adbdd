#include "pilot/enemy_inputs.h"

#include "core/records/death_record.h"
#include "core/records/enemy_record.h"
#include "enemy/enemy_tuning.h"
#include "math/fixed.h"
#include "records/world_bodies.h"

namespace hv::pilot {

std::vector<EnemyBody> enemy_bodies(const enemy::EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies) {
    std::vector<EnemyBody> out;
    for (const EnemyRecord& e : enemies) {
        if (e.gone) continue;
        const auto kind = static_cast<size_t>(e.kind);
        if (kind >= tuning.colliders.size() || !tuning.colliders[kind]) continue;
        const enemy::HitGeometry& collider = *tuning.colliders[kind];
        out.push_back(EnemyBody{e.pos, e.facing, collider.shared_shapes, collider.bound_r});
    }
    return out;
}

Vec collapsar_pull(const EnemyRecord& collapsar, Vec ship_pos, Vec ship_vel, bool downed,
                   const enemy::EnemyTuning& tuning) {
    if (downed || collapsar.frozenFor > 0 || collapsar.emergeFor) return {};
    const int64_t pull_r = tuning.collapsar.PULL_R;
    const Vec v = vec_sub(collapsar.pos, ship_pos);
    const int64_t d = vec_length(v);
    if (pull_r <= 0 || d >= pull_r) return {};
    const int64_t k = fixed_div(pull_r - d, pull_r);
    Vec pull;
    if (d != 0) {
        const Vec dir = vec_normalized(v);
        const int64_t accel = fixed_mul(tuning.collapsar.PULL_ACCEL, k);
        pull = {fixed_mul(dir.x, accel), fixed_mul(dir.y, accel)};
    }
    const int64_t drag = fixed_mul(tuning.collapsar.DRAG_PER_TICK, k);
    return vec_sub(pull, Vec{fixed_mul(ship_vel.x, drag), fixed_mul(ship_vel.y, drag)});
}

Vec collapsar_blast_push(const enemy::EnemyTuning& tuning, const std::vector<DeathRecord>& deaths, Vec ship_pos,
                         bool downed, int64_t tick) {
    const int64_t pull_r = tuning.collapsar.PULL_R;
    if (downed || pull_r <= 0) return {};
    Vec sum;
    for (const DeathRecord& death : deaths) {
        if (death.kind != EnemyKind::COLLAPSAR || death.tick != wrap_sub(tick, 1)) continue;
        const Vec v = vec_sub(ship_pos, death.pos);
        const int64_t d = vec_length(v);
        if (d >= pull_r) continue;
        const int64_t k = fixed_div(pull_r - d, pull_r);
        const Vec dir = d == 0 ? Vec{kFixedOne, 0} : vec_normalized(v);
        const int64_t dv = fixed_mul(tuning.collapsar.BLAST_DV, k);
        sum = vec_add(sum, Vec{fixed_mul(dir.x, dv), fixed_mul(dir.y, dv)});
    }
    return sum;
}

Vec enemy_push(const enemy::EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies, int64_t, Vec ship_pos,
               Vec ship_vel, bool downed, int64_t) {
    Vec sum;
    for (const EnemyRecord& e : enemies) {
        if (e.gone) continue;
        if (e.kind == EnemyKind::COLLAPSAR) sum = vec_add(sum, collapsar_pull(e, ship_pos, ship_vel, downed, tuning));
    }
    return sum;
}

const CellRecord* nearest_free_cell(const std::vector<CellRecord>& cells, const ShipRecord& ship, int64_t reach) {
    const CellRecord* best = nullptr;
    int64_t best_d = 0;
    for (const CellRecord& cell : cells) {
        if (cell.heldBy != -1 || cell.latch >= 1) continue;
        if (cell.thrownBy && *cell.thrownBy == ship.id && cell.catchLock && *cell.catchLock > 0) continue;
        const int64_t d = vec_length(vec_sub(cell.body.pos, ship.pos));
        if (d > reach) continue;
        if (!best || d < best_d) {
            best = &cell;
            best_d = d;
        }
    }
    return best;
}

bool holds_cell(const std::vector<CellRecord>& cells, const ShipRecord& ship) {
    if (ship.id == -1) return false;
    for (const CellRecord& cell : cells)
        if (cell.heldBy == ship.id) return cell.body.id != -1;
    return false;
}

} // namespace hv::pilot
