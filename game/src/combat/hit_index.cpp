#include "combat/hit_index.h"

#include <algorithm>

#include "math/fixed.h"

namespace hv::combat {

namespace {

[[nodiscard]] bool excluded(std::span<const int64_t> exclusions, int64_t id) {
    return std::find(exclusions.begin(), exclusions.end(), id) != exclusions.end();
}

Vec point_along(const Segment& s, int64_t distance) {
    return {wrap_add(s.a.x, fixed_mul(s.dir.x, distance)), wrap_add(s.a.y, fixed_mul(s.dir.y, distance))};
}

// Smallest contact of the segment with the posed shapes, if any.
std::optional<int64_t> nearest_contact(const Segment& s, const std::vector<PlacedShape>& shapes, int64_t margin) {
    std::optional<int64_t> best;
    for (const PlacedShape& shape : shapes) {
        const auto hit = polygon_sweep_hit(s.a, s.dir, s.length, shape, margin);
        if (hit && (!best || hit->t < *best)) best = hit->t;
    }
    return best;
}

} // namespace

void reset_grid_points(EnemyGrid& grid, std::size_t count) {
    for (auto* list : {&grid.ids, &grid.phase, &grid.target, &grid.x, &grid.y, &grid.vx, &grid.vy})
        list->assign(count, 0);
    grid.kind.assign(count, 0);
}

void index_enemies(EnemyGrid& grid, const std::vector<EnemyRecord>& enemies, int64_t reach, int64_t min_shift) {
    reset_grid_points(grid, enemies.size());
    std::vector<int32_t> listed;
    listed.reserve(enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const EnemyRecord& e = enemies[i];
        grid.ids[i] = e.id;
        grid.kind[i] = static_cast<int32_t>(e.kind);
        if (e.gone) continue;
        grid.x[i] = e.pos.x;
        grid.y[i] = e.pos.y;
        listed.push_back(static_cast<int32_t>(i));
    }
    grid.margin = reach;
    grid.build(listed, static_cast<int32_t>(std::clamp<int64_t>(min_shift, 0, SwarmTable::kMaxShift)));
}

int64_t enemy_reach(const std::vector<EnemyRecord>& enemies, const std::vector<HitBody>& bodies) {
    int64_t reach = 0;
    const std::size_t n = std::min(enemies.size(), bodies.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (enemies[i].gone) continue;
        reach = std::max({reach, bodies[i].boundR, bodies[i].guardReach});
    }
    return reach;
}

void HitIndex::build_for_enemies(std::unique_ptr<HitIndex>& out, const std::vector<EnemyRecord>& enemies,
                                 const std::vector<HitBody>& hitBodies, int64_t margin, int64_t min_shift) {
    out = std::make_unique<HitIndex>();
    out->enemies = &enemies;
    out->hitBodies = &hitBodies;
    out->margin = margin;
    out->enemyShapes.assign(enemies.size(), std::nullopt);
    index_enemies(out->grid, enemies, enemy_reach(enemies, hitBodies), min_shift);
}

void HitIndex::release(std::unique_ptr<HitIndex>& owner) { owner.reset(); }

bool HitIndex::first_hit(HitIndex& index, const Segment& segment, int64_t ownerId,
                         std::span<const int64_t> exclusions, bool withShips, FirstHit& answer) {
    bool found = false;
    if (withShips) {
        for (std::size_t i = 0; i < index.ships.size(); ++i) {
            const auto& slot = index.ships[i];
            if (!slot || slot->downed) continue;
            const ShipRecord& ship = *slot;
            if (ship.id == ownerId || i >= index.shipShapes.size() || !index.shipShapes[i]) continue;
            if (ship.hullId == "lance" && ship.sigFor > 0) continue;
            if (excluded(exclusions, ship.id)) continue;
            const auto d = nearest_contact(segment, *index.shipShapes[i], index.margin);
            if (!d) continue;
            if (!found || *d < answer.distance) {
                answer = FirstHit{ship.id, static_cast<int64_t>(i), -1, *d, point_along(segment, *d)};
                found = true;
            }
        }
    }
    if (!index.enemies || !index.hitBodies) return found;
    const auto& enemies = *index.enemies;
    const auto& bodies = *index.hitBodies;
    const uint32_t n = index.grid.query(segment.min_x, segment.min_y, segment.max_x, segment.max_y, index.margin);
    for (uint32_t c = 0; c < n; ++c) {
        const auto k = static_cast<std::size_t>(index.grid.found[c]);
        if (k >= enemies.size() || k >= bodies.size()) continue;
        const EnemyRecord& enemy = enemies[k];
        const HitBody& body = bodies[k];
        if (enemy.gone || excluded(exclusions, body.creditId)) continue;
        bool bubble = false;
        int64_t radius = body.boundR;
        if (body.guardReach >= 1 && vec_length(vec_sub(segment.a, enemy.pos)) > body.guardReach) {
            bubble = true;
            radius = body.guardReach;
        }
        int64_t entry = 0;
        if (!segment.circle_entry(enemy.pos, wrap_add(index.margin, radius), entry)) continue;
        int64_t l = entry;
        if (!bubble && !body.circle) {
            if (k >= index.enemyShapes.size()) index.enemyShapes.resize(enemies.size());
            auto& posed = index.enemyShapes[k];
            if (!posed) posed = place_shapes(enemy.pos, enemy.facing, body.shapes);
            const auto d = nearest_contact(segment, *posed, index.margin);
            if (!d) continue;
            l = *d;
        }
        const auto ki = static_cast<int64_t>(k);
        if (found && (answer.distance < l ||
                      (answer.distance == l && (answer.shipIndex >= 0 || answer.enemyIndex < ki))))
            continue;
        answer = FirstHit{body.creditId, -1, ki, l, point_along(segment, l)};
        found = true;
    }
    return found;
}

bool HitIndex::first_enemy_hit(HitIndex& index, const Segment& segment, int64_t& distance, Vec& point) {
    FirstHit answer;
    if (!first_hit(index, segment, -1, {}, false, answer)) return false;
    distance = answer.distance;
    point = answer.point;
    return true;
}

} // namespace hv::combat
