#include "combat/hit_shapes.h"

#include <algorithm>

#include "base/combat_fail.h"
#include "combat/kind_rules.h"
#include "enemy/kilnmaw_pose.h"
#include "math/fixed.h"
#include "pilot/environment/fixed_solids.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::combat {

namespace {

Shape turned_about(const Shape& shape, Vec pivot, int64_t angle) {
    Shape out = turn_shape_about(shape, pivot, unit_vector_at(trig_table(), angle_wrap(angle)));
    out.poly = true;
    return out;
}

int64_t largest_bound(const std::vector<Shape>& shapes) {
    int64_t r = 0;
    for (const Shape& s : shapes) r = std::max(r, s.boundR);
    return r;
}

std::vector<Shape> bellows_shapes(const CombatRules& rules, const EnemyRecord& enemy) {
    const int64_t shift = state_as<BellowsState>(enemy).shellShift;
    std::vector<Shape> out;
    out.reserve(rules.bellows_shapes.size());
    for (std::size_t i = 0; i < rules.bellows_shapes.size(); ++i) {
        const Shape& shape = rules.bellows_shapes[i];
        const int64_t side = i < rules.bellows_shape_sides.size() ? rules.bellows_shape_sides[i] : 0;
        if (side == 0) {
            out.push_back(shape);
            continue;
        }
        Shape moved;
        moved.normals = shape.normals;
        moved.verts.reserve(shape.verts.size());
        for (const Vec& v : shape.verts) {
            const Vec w{v.x, side > 0 ? wrap_add(v.y, shift) : wrap_sub(v.y, shift)};
            moved.verts.push_back(w);
            moved.boundR = std::max(moved.boundR, vec_length(w));
        }
        moved.poly = true;
        out.push_back(std::move(moved));
    }
    return out;
}

std::vector<Shape> kilnmaw_shapes(const CombatRules& rules, const EnemyRecord& enemy) {
    const hv::enemy::JawMotion motion{rules.kilnmaw_jaw_open, rules.kilnmaw_jaw_recoil, rules.kilnmaw_jaw_ticks,
                                      rules.kilnmaw_lunge_ticks};
    const int64_t jaw = hv::enemy::kilnmaw_jaw_angle(enemy, motion);
    std::vector<Shape> out = rules.kilnmaw_shapes;
    const auto& pivots = rules.kilnmaw_jaw_pivots;
    if (out.size() > 1 && !pivots.empty()) out[1] = turned_about(out[1], pivots[0], wrap_neg(jaw));
    if (out.size() > 2 && pivots.size() > 1) out[2] = turned_about(out[2], pivots[1], jaw);
    return out;
}

std::vector<Shape> lien_shapes(const CombatRules& rules, const EnemyRecord& enemy) {
    if (!rules.lien) combat_fail("lien-engine without prepared Lien units");
    const auto& state = state_as<LienEngineState>(enemy);
    const auto& shapes = rules.lien->shapes;
    const auto& pivots = rules.lien->arm_pivots;
    std::vector<Shape> out;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (i == 0) {
            out.push_back(shapes[i]);
        } else if (i <= 2) {
            if ((state.broken & 1) == 0 && !pivots.empty()) out.push_back(turned_about(shapes[i], pivots[0], state.armPort));
        } else if ((state.broken & 2) == 0 && pivots.size() > 1) {
            out.push_back(turned_about(shapes[i], pivots[1], state.armStarboard));
        }
    }
    return out;
}

std::vector<Shape> regent_shapes(const CombatRules& rules, const EnemyRecord& enemy) {
    if (!rules.regent) combat_fail("umbra-regent without prepared Regent units");
    const auto& shapes = rules.regent->shapes;
    if (shapes.empty()) combat_fail("umbra-regent without shapes");
    const auto& pivots = rules.regent->pivots;
    std::vector<Shape> out{shapes[0]};
    for (std::size_t i = 0; i + 1 < shapes.size(); ++i) {
        // Content with fewer pivots than arms leaves the surplus arms unposed.
        if (i >= pivots.size()) {
            out.push_back(shapes[i + 1]);
            continue;
        }
        out.push_back(turned_about(shapes[i + 1], pivots[i], regent_arm_angle(enemy, static_cast<int64_t>(i))));
    }
    return out;
}

} // namespace

CombatGeometry hit_shapes_for(const CombatRules& rules, EnemyKind kind, const std::string& key) {
    const std::string& name = enemy_kind_name(kind);
    if (key == name) {
        const auto slot = static_cast<std::size_t>(kind);
        if (slot >= rules.geometry.size() || !rules.geometry[slot]) combat_fail("no ordinary hit shape for " + name);
        return *rules.geometry[slot];
    }
    const std::string full = name + ":" + key;
    const auto it = rules.alternate_geometry.find(full);
    if (it == rules.alternate_geometry.end()) combat_fail("no alternate hit shape for " + full);
    return it->second;
}

int64_t regent_arm_angle(const EnemyRecord& enemy, int64_t i) {
    const auto& state = state_as<UmbraRegentState>(enemy);
    int64_t base = 0;
    int64_t extra = 0;
    if (i >= 0 && i <= 3) {
        const auto k = static_cast<std::size_t>(i);
        base = state.folds[k];
        extra = wrap_add(state.swipes[k], state.flaps[k]);
    } else {
        base = i == state.wing ? state.fold : 0;
    }
    const bool disabled = i >= 0 && i < 63 && ((state.disabled >> i) & 1) != 0;
    const int64_t m = disabled ? base : wrap_add(base, extra);
    return i <= 1 ? wrap_neg(m) : m;
}

HitBody hit_body_of(const CombatRules& rules, const EnemyRecord& enemy) {
    HitBody body;
    if (enemy.kind == EnemyKind::FACET && state_as<FacetState>(enemy).shield > 0) body.guardReach = rules.facet_shield_r;
    if (enemy.guard && *enemy.guard > 0 && enemy.guardR) body.guardReach = std::max(body.guardReach, *enemy.guardR);

    bool posed = true;
    switch (enemy.kind) {
    case EnemyKind::BELLOWS: body.shapes = bellows_shapes(rules, enemy); break;
    case EnemyKind::KILNMAW: body.shapes = kilnmaw_shapes(rules, enemy); break;
    case EnemyKind::LIEN_ENGINE: body.shapes = lien_shapes(rules, enemy); break;
    case EnemyKind::UMBRA_REGENT: body.shapes = regent_shapes(rules, enemy); break;
    default: {
        posed = false;
        std::string key = enemy_kind_name(enemy.kind);
        if (enemy.kind == EnemyKind::KILNMAW_SEGMENT)
            key = "kilnmaw-segment-" + std::to_string(state_as<KilnmawSegmentState>(enemy).index);
        else if (enemy.kind == EnemyKind::CHIMERA_SHARD)
            key = state_as<ChimeraShardState>(enemy).art;
        CombatGeometry entry = hit_shapes_for(rules, enemy.kind, key);
        body.shapes = std::move(entry.shapes);
        body.circle = entry.shapes_null;
        body.boundR = entry.bound_r;
    }
    }
    if (posed) body.boundR = largest_bound(body.shapes);
    body.creditId = credit_id_of(rules, enemy);
    return body;
}

std::optional<SweepHit> polygon_sweep_hit(Vec start, Vec direction, int64_t reach, const PlacedShape& posed,
                                          int64_t radius) {
    const __int128 limit = static_cast<__int128>(radius) + reach + posed.boundR;
    if (static_cast<__int128>(vec_length(vec_sub(start, posed.center))) > limit) return std::nullopt;
    if (posed.normals.empty()) combat_fail("polygon without normals");
    SweepHit hit = sweep_contact(start, direction, posed.center, posed.rel, posed.normals, radius);
    if (!hit.hit || hit.t > reach) return std::nullopt;
    hit.part = -1;
    return hit;
}

} // namespace hv::combat
