#include "holdout/mint.h"

#include <cstdint>
#include <string>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "math/fixed.h"
#include "records/make_enemy.h"
#include "value/ratio.h"

namespace hv {

int64_t exact_ticks(const std::optional<ExactNumber>& number) {
    if (!number) return 0;
    int64_t ticks = number->value;
    if (!number->is_integer) {
        NativeValue decimal;
        decimal.kind = ValueKind::FLOAT;
        decimal.num = number->value;
        decimal.exponent = number->exponent;
        Ratio ratio;
        if (!decimal.to_ratio(ratio)) return 0;
        // A stored row must not abort the process: beyond 64 bits saturates.
        if (Ratio::compare(ratio, Ratio::from_integer(INT64_MAX)) > 0) return INT64_MAX;
        if (Ratio::compare(ratio, Ratio::from_integer(0)) <= 0) return 0;
        ticks = Ratio::round(ratio);
    }
    return ticks > 0 ? ticks : 0;
}

} // namespace hv

namespace hv::holdout {

namespace {

constexpr int64_t kGridStep = 2883584;    // 44.0
constexpr int64_t kGridOffset = 4325376;  // 66.0

Vec grid_slot(Vec anchor, uint64_t index) {
    const int64_t column = static_cast<int64_t>(index % 3);
    const int64_t row = static_cast<int64_t>(index / 3);
    return Vec{wrap_add(anchor.x, wrap_mul(column - 1, kGridStep)),
               wrap_sub(wrap_add(anchor.y, wrap_mul(row, kGridStep)), kGridOffset)};
}

int64_t registry_hp(const enemy::EnemyTuning& tuning, EnemyKind kind) {
    const size_t slot = static_cast<size_t>(kind);
    if (slot >= tuning.combat_max_hp.size() || !tuning.combat_max_hp[slot]) {
        const std::string message =
            "holdout mint: spawned kind " + enemy_kind_name(kind) + " is not in the encounter registry";
        fatal(message.c_str());
    }
    return *tuning.combat_max_hp[slot];
}

// round_div(a * b, 1000) on the exact product, saturated to 64 bits.
int64_t scale_milli(int64_t a, int64_t b) {
    const __int128 p = static_cast<__int128>(a) * b;
    __int128 q = p / 1000;
    __int128 r = p % 1000;
    if (r < 0) {
        r += 1000;
        q -= 1;
    }
    if (2 * r >= 1000) q += 1;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(q);
}

} // namespace

MintResult mint(const std::vector<SpawnRow>& rows, const enemy::EnemyTuning& tuning, int64_t first_id) {
    MintResult result;
    result.next_id = first_id;
    result.enemies.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const SpawnRow& row = rows[i];
        int64_t hp = registry_hp(tuning, row.kind);
        if (row.hpMilli) hp = scale_milli(hp, *row.hpMilli);
        const Vec at = row.exact.value_or(false) ? row.pos : grid_slot(row.pos, i);

        SpawnOptions options;
        options.reach = row.reach.value_or(0);
        options.facing = row.facing;
        options.hpScale = row.hpMilli;
        options.seats = row.seats;
        options.seatRule = row.seatRule;
        options.spawner = row.spawner;
        options.parent = row.parent;
        options.frail = row.frail;
        EnemyRecord enemy = make_enemy(result.next_id, row.kind, row.home.value_or(at), hp, row.wp.value_or(0), options);
        enemy.pos = at;
        if (row.fields) apply_birth_fields(*row.fields, enemy);

        if (row.emerge) {
            enemy.frozenFor = exact_ticks(row.emerge);
        } else if (row.parent && *row.parent != -1) {
            enemy.frozenFor = 0;
        } else {
            enemy.frozenFor = tuning.arrival_ticks(row.kind);
        }
        const int64_t fade = exact_ticks(row.fade);
        if (fade > 0) {
            enemy.emergeFor = fade;
        } else if (enemy.frozenFor > 0) {
            enemy.emergeFor = enemy.frozenFor;
        }
        result.enemies.push_back(std::move(enemy));
        result.next_id = wrap_add(result.next_id, 1);
    }
    return result;
}

} // namespace hv::holdout
