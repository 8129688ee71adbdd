#include "combat/frame_records.h"

#include <algorithm>
#include <string>

#include "base/combat_fail.h"
#include "combat/frame_math.h"
#include "geometry/ship_damage.h"
#include "content/flight_units.h"
#include "math/fixed.h"

namespace hv::combat {

namespace {

// An exact fraction num / den with den > 0.
struct Frac {
    __int128 num = 0;
    __int128 den = 1;
};

__int128 floor_div128(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Floor quotients first, then the remainders cross-multiplied (both below
// their denominators, so the products stay in range).
int compare(const Frac& a, const Frac& b) {
    const __int128 qa = floor_div128(a.num, a.den);
    const __int128 qb = floor_div128(b.num, b.den);
    if (qa != qb) return qa < qb ? -1 : 1;
    const __int128 ra = a.num - qa * a.den;
    const __int128 rb = b.num - qb * b.den;
    const unsigned __int128 l = static_cast<unsigned __int128>(ra) * static_cast<unsigned __int128>(b.den);
    const unsigned __int128 r = static_cast<unsigned __int128>(rb) * static_cast<unsigned __int128>(a.den);
    return l < r ? -1 : (l > r ? 1 : 0);
}

} // namespace

bool frame_damage_seat(CombatFrame& frame, int64_t seat, int64_t amount, std::string_view cause) {
    if (seat < 0 || static_cast<uint64_t>(seat) >= frame.seats.size()) return false;
    auto& slot = frame.seats[static_cast<std::size_t>(seat)];
    if (!slot || slot->downed) return false;
    *slot = ship_take_damage(*slot, amount, frame.tick, cause);
    return slot->downed;
}

HitIndex& combat_hit_index(CombatFrame& frame) {
    if (frame.hitIndex) return *frame.hitIndex;
    auto index = std::make_unique<HitIndex>();
    index->enemies = &frame.enemies;
    index->ships = frame.seats;
    index->hitBodies = &frame.hitBodies;
    index->margin = frame.rules->projectile_r;
    index->shipShapes.reserve(index->ships.size());
    for (const auto& slot : index->ships) {
        if (!slot) {
            index->shipShapes.emplace_back(std::nullopt);
            continue;
        }
        const HullUnits& hull = hull_units_of(frame.rules->enemy_hulls, slot->hullId);
        index->shipShapes.emplace_back(place_shapes(slot->pos, slot->facing, hull.SHAPES));
    }
    index->enemyShapes.assign(frame.enemies.size(), std::nullopt);
    index_enemies(index->grid, frame.enemies, enemy_reach(frame.enemies, frame.hitBodies), frame.rules->grid_min_shift);
    frame.hitIndex = std::move(index);
    return *frame.hitIndex;
}

void keep_bolt(CombatFrame& frame, BoltRecord&& bolt, Vec startPos) {
    const int64_t id = bolt.body.id;
    const auto it = std::find_if(frame.trails.begin(), frame.trails.end(),
                                 [id](const BoltTrail& t) { return t.boltId == id; });
    if (it != frame.trails.end())
        it->start = startPos;
    else
        frame.trails.push_back(BoltTrail{id, startPos});
    frame.newBolts.push_back(std::move(bolt));
}

void set_off_explosive(CombatFrame& frame, Vec point, const BoltRecord& bolt) {
    if (!bolt.explosive) return;
    if (static_cast<int64_t>(frame.newBolts.size()) >= frame.rules->max_projectiles) return;
    const BoltExplosive& blast = *bolt.explosive;
    BoltRecord wave;
    wave.body.id = frame.nextId;
    frame.nextId = wrap_add(frame.nextId, 1);
    wave.body.pos = point;
    wave.body.vel = Vec{0, 0};
    wave.owner = bolt.owner;
    wave.hullId = bolt.hullId;
    wave.attackFrom = bolt.attackFrom;
    wave.attune = bolt.attune;
    wave.dieTick = wrap_add(wrap_add(frame.tick, blast.ticks), 1);
    wave.shockwaveFor = blast.ticks;
    wave.shockwaveTotal = blast.ticks;
    wave.shockwaveR = blast.r;
    wave.shockwaveDmg = blast.dmg;
    wave.hitKeys = std::vector<int64_t>{};
    frame.newBolts.push_back(std::move(wave));
}

void beam_candidate(std::vector<BeamCandidate>& list, const SolidRecord& solid) {
    if (solid.body.gone) return;
    if (solid.blocks && (*solid.blocks & kBlocksSeatFire) == 0) return;
    BeamCandidate c;
    c.solidId = solid.body.id;
    c.isSolid = true;
    c.enemyIndex = -1;
    c.pos = solid.body.pos;
    c.shapes = solid.body.shapes;
    c.facing = solid.body.facing.value_or(Vec{65536, 0});
    if (solid.body.shapes && !solid.body.shapes->empty()) {
        for (const Shape& s : *solid.body.shapes) c.radius = std::max(c.radius, s.boundR);
    } else {
        c.radius = solid.body.r.value_or(0);
    }
    list.push_back(std::move(c));
}

SweepHit chrysalis_shield_sweep(int64_t radius, const std::vector<EnemyRecord>& enemies, const Segment& segment) {
    SweepHit best;
    best.part = -1;
    if (radius <= 0) return best;
    for (const EnemyRecord& e : enemies) {
        if (e.kind != EnemyKind::CHRYSALIS || e.gone) continue;
        if (vec_length(vec_sub(segment.a, e.pos)) <= radius) continue;
        int64_t t = 0;
        if (!segment.circle_entry(e.pos, radius, t)) continue;
        if (best.hit && best.t <= t) continue;
        best.hit = true;
        best.t = t;
        const Vec contact{wrap_add(segment.a.x, fixed_mul(segment.dir.x, t)),
                          wrap_add(segment.a.y, fixed_mul(segment.dir.y, t))};
        best.normal = vec_direction(vec_sub(contact, e.pos));
    }
    return best;
}

bool segment_crosses_arc(Vec centre, Vec facing, int64_t radius, int64_t cosHalfArc, const Segment& segment) {
    const __int128 r = radius;
    if (centre.x < segment.min_x - r || centre.x > segment.max_x + r || centre.y < segment.min_y - r ||
        centre.y > segment.max_y + r)
        return false;
    if (vec_length(vec_sub(segment.a, centre)) <= radius) return false;
    const Vec u = segment.dir;
    const Vec w = vec_sub(centre, segment.a);
    const int64_t m = fixed_cross_terms(u, w);
    if (static_cast<__int128>(m < 0 ? -static_cast<__int128>(m) : m) > r) return false;
    const int64_t half_chord = leg_length(radius, m);
    const int64_t along = fixed_dot_terms(u, w);
    Frac exit{std::min<__int128>(segment.length, static_cast<__int128>(along) + half_chord), 1};
    Frac entry{std::max<__int128>(0, static_cast<__int128>(along) - half_chord), 1};
    const int64_t d = cosHalfArc;
    if (d > 0) {
        const int64_t t = leg_length(65536, d);
        const Vec f = facing;
        const Vec normals[2] = {
            {wrap_add(fixed_mul(f.x, t), fixed_mul(f.y, d)), wrap_sub(fixed_mul(f.y, t), fixed_mul(f.x, d))},
            {wrap_sub(fixed_mul(f.x, t), fixed_mul(f.y, d)), wrap_add(fixed_mul(f.x, d), fixed_mul(f.y, t))},
        };
        for (const Vec& n : normals) {
            const int64_t k = fixed_dot_terms(n, u);
            const int64_t g = fixed_dot_terms(n, w);
            if (k == 0) {
                if (g > 0) return false;
            } else if (k > 0) {
                const Frac bound{static_cast<__int128>(g) * 65536, k};
                if (compare(bound, entry) > 0) entry = bound;
            } else {
                const Frac bound{-static_cast<__int128>(g) * 65536, -static_cast<__int128>(k)};
                if (compare(bound, exit) < 0) exit = bound;
            }
        }
    }
    return compare(entry, exit) <= 0;
}

int64_t require_k(const std::optional<int64_t>& value, std::string_view name) {
    if (!value) combat_fail("k." + std::string(name) + " is missing");
    return *value;
}

bool require_k(const std::optional<bool>& value, std::string_view name) {
    if (!value) combat_fail("k." + std::string(name) + " is missing");
    return *value;
}

} // namespace hv::combat
