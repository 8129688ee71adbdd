#include "math/fixed.h"
#include "records/enemy_record.h"

namespace hv {

EnemyRecord age_enemy(const EnemyRecord& record, const std::vector<TauntSource>& taunts) {
    EnemyRecord next(record);
    if (record.gone) return next;
    next.r.reset();
    next.shapes.reset();
    // Counters come from stored records: a counter at 1 or below ends here,
    // so stepping down never leaves the 64-bit range.
    auto count_down = [](std::optional<int64_t>& counter) {
        if (!counter) return;
        if (*counter <= 1) {
            counter.reset();
            return;
        }
        *counter -= 1;
    };
    count_down(next.emergeFor);
    count_down(next.tidalFor);
    if (next.frozenFor > 0) {
        next.frozenFor -= 1;
        return next;
    }
    if (next.tauntFor > 0) {
        next.tauntFor -= 1;
        if (next.tauntFor == 0) next.taunter = -1;
    }
    for (const TauntSource& t : taunts) {
        const int64_t distance = vec_length(wrap_sub(next.pos.x, t.x), wrap_sub(next.pos.y, t.y));
        if (distance <= t.radius) {
            next.taunter = t.id;
            next.tauntFor = t.duration;
        }
    }
    return next;
}

int64_t scaled_by_hp(const EnemyRecord& record, int64_t value) {
    if (!record.hpScale) return value;
    return round_div(wrap_mul(value, *record.hpScale), 1000);
}

} // namespace hv
