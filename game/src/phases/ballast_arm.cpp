#include "phases/ballast_arm.h"

#include "racing/upgrades.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include "content/flight_units.h"
#include "geometry/anchor.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/current.h"
#include "pilot/environment/gravity.h"

namespace hv {

namespace {

using Seats = std::vector<std::optional<ShipRecord>>;

const ShipRecord* ship_with_id(const Seats& seats, int64_t id) {
    for (const std::optional<ShipRecord>& seat : seats)
        if (seat && seat->id == id) return &*seat;
    return nullptr;
}

[[nodiscard]] bool holds_any(const std::vector<int64_t>& holder, int64_t id) {
    return std::find(holder.begin(), holder.end(), id) != holder.end();
}

[[nodiscard]] bool is_throwable(const CellRecord& c) { return c.throwable && *c.throwable; }

Vec scaled(Vec v, int64_t k) { return {fixed_mul(v.x, k), fixed_mul(v.y, k)}; }

struct Flight {
    Vec pos;
    Vec vel;
};

struct ThrowState {
    int64_t by = 0;
    int64_t lock = 0;
};

// Moves one cell a tick; held_by is its holder's ship or null for a free cell.
void move_cell(CellRecord& cell, const ShipRecord* held_by, const BallastTuning& t, const CellArena& arena,
               std::span<const CollisionBody> bodies, int64_t tick) {
    const Vec pos = cell.body.pos;
    Vec v = cell.body.vel ? *cell.body.vel : Vec{};
    if (arena.pull) v = arena.pull(v, pos);
    const int64_t drag = arena.drag_scale ? arena.drag_scale(pos) : kFixedOne;
    const int64_t damp = wrap_sub(kFixedOne, fixed_mul(drag, wrap_sub(kFixedOne, t.DAMP_PER_TICK)));
    const std::optional<Vec> flow = arena.flow_at ? arena.flow_at(pos) : std::nullopt;
    if (flow) {
        const Vec f = *flow;
        const Vec a = arena.current_accel ? arena.current_accel(f, v, t.CURRENT_KAPPA_PER_TICK, t.CURRENT_ACC_CLAMP)
                                          : Vec{};
        // A zero cell mass would divide by zero: the acceleration then acts unscaled.
        if (t.CARRY_CELL_MASS > 0)
            v = vec_add(v, Vec{fixed_div(a.x, t.CARRY_CELL_MASS), fixed_div(a.y, t.CARRY_CELL_MASS)});
        else
            v = vec_add(v, a);
        v = vec_add(f, scaled(vec_sub(v, f), damp));
    } else {
        v = scaled(v, damp);
    }
    if (arena.radial_damping) v = arena.radial_damping(v, pos);
    Vec p = vec_add(pos, v);

    const bool cooling = cell.warpTick && wrap_sub(tick, *cell.warpTick) < t.WARP_COOLDOWN_TICKS;
    if (!arena.gravity_none && !cooling) {
        for (std::size_t i = 0; i < arena.wells.size(); ++i) {
            const CellWell& w = arena.wells[i];
            if (!w.portal || !w.active) continue;
            const Vec d = vec_sub(p, w.center);
            if (fixed_dot(d, d) > fixed_mul(w.radius, w.radius)) continue;
            const int64_t s = vec_length(v);
            Vec dir = w.exit_dir ? vec_normalized(*w.exit_dir) : vec_normalized(v);
            if (dir.x == 0 && dir.y == 0) dir = vec_normalized(vec_sub(w.exit, w.center));
            p = w.exit;
            v = scaled(dir, std::max(t.EJECT_SPEED_MIN, s));
            if (!held_by) {
                cell.warpTick = tick;
                cell.warpWell = static_cast<int64_t>(i);
            }
            break;
        }
    }

    const int64_t r = cell.body.r ? *cell.body.r : 0;
    resolve_overlaps(p, v, r, bodies);
    if (arena.clamp) {
        if (const std::optional<Vec> q = arena.clamp(p, r)) {
            p = *q;
            v = Vec{};
        }
    }

    if (!held_by) {
        cell.body.pos = p;
        cell.body.vel = v;
        cell.heldBy = kCellFree;
        return;
    }
    const int64_t d = vec_length(vec_sub(p, held_by->pos));
    int64_t length = t.CARRY_TETHER_REACH;
    if (d > length) length = std::max(t.CARRY_TETHER_REACH, wrap_sub(d, t.CARRY_REEL_PER_TICK));
    const TetherResult tied = tether_solve(p, v, held_by->pos, held_by->vel, length, 0);
    cell.body.pos = tied.pos;
    cell.body.vel = tied.vel;
    cell.heldBy = held_by->id;
}

} // namespace

BallastTuning ballast_tuning(const FlightUnits& f) {
    BallastTuning t;
    t.DAMP_PER_TICK = f.DAMP_PER_TICK;
    t.CURRENT_KAPPA_PER_TICK = f.CURRENT_KAPPA_PER_TICK;
    t.CURRENT_ACC_CLAMP = f.CURRENT_ACC_CLAMP;
    t.CARRY_CELL_MASS = f.CARRY_CELL_MASS;
    t.CARRY_TETHER_REACH = f.CARRY_TETHER_REACH;
    t.CARRY_REEL_PER_TICK = f.CARRY_REEL_PER_TICK;
    t.EJECT_SPEED_MIN = f.gravity.EJECT_SPEED_MIN;
    t.WARP_COOLDOWN_TICKS = f.gravity.WARP_COOLDOWN_TICKS;
    t.THROW_IMPULSE = f.ballast.THROW_IMPULSE;
    t.CATCH_R = f.ballast.CATCH_R;
    t.CATCH_LOCK_TICKS = f.ballast.CATCH_LOCK_TICKS;
    t.BALLAST_THROW_MULT = f.upgrades.BALLAST_THROW_MULT;
    t.BALLAST_CATCH_R = f.upgrades.BALLAST_CATCH_R;
    return t;
}

std::vector<CellRecord> ballast_arm(const std::vector<CellRecord>& cells, const Seats& seats,
                                    const BallastTuning& t, const CellArena& arena,
                                    std::span<const CollisionBody> bodies, int64_t tick) {
    const std::size_t n = cells.size();
    std::vector<CellRecord> out;
    if (n == 0) return out;

    std::vector<int64_t> holder(n);
    std::vector<std::optional<Flight>> flight(n);
    std::vector<std::optional<ThrowState>> thrown(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CellRecord& c = cells[i];
        holder[i] = c.heldBy;
        if (c.thrownBy && c.catchLock && *c.catchLock >= 2) thrown[i] = ThrowState{*c.thrownBy, *c.catchLock - 1};
    }

    // Letting go.
    for (std::size_t i = 0; i < n; ++i) {
        if (holder[i] == kCellFree) continue;
        const CellRecord& c = cells[i];
        const ShipRecord* ship = ship_with_id(seats, holder[i]);
        bool stays = false;
        if (ship && !ship->downed) {
            const int64_t a = ship->carryAction;
            stays = (a != kCarryRelease && a != kCarryThrow) || (a == kCarryThrow && is_throwable(c));
        }
        if (!stays) {
            holder[i] = kCellFree;
            flight[i] = Flight{c.body.pos, c.body.vel ? *c.body.vel : Vec{}};
        }
    }

    // Throwing.
    for (std::size_t i = 0; i < n; ++i) {
        if (holder[i] == kCellFree) continue;
        const CellRecord& c = cells[i];
        const ShipRecord* ship = ship_with_id(seats, holder[i]);
        if (!ship || ship->downed || ship->carryAction != kCarryThrow || !is_throwable(c)) continue;
        int64_t impulse = t.THROW_IMPULSE;
        const int64_t ups = upgrade_count(ship->run, "ballast-arm");
        for (int64_t k = 0; k < ups; ++k) impulse = fixed_mul(impulse, t.BALLAST_THROW_MULT);
        const int64_t m = c.mass ? *c.mass : t.CARRY_CELL_MASS;
        const int64_t k = m > 0 ? fixed_div(impulse, m) : impulse;
        flight[i] = Flight{c.body.pos, vec_add(ship->vel, scaled(ship->facing, k))};
        holder[i] = kCellFree;
        thrown[i] = ThrowState{ship->id, t.CATCH_LOCK_TICKS};
    }

    // Catching: the first free ship within reach, in seat order.
    for (std::size_t i = 0; i < n; ++i) {
        if (holder[i] != kCellFree || !thrown[i]) continue;
        for (const std::optional<ShipRecord>& seat : seats) {
            if (!seat || seat->downed || seat->id == thrown[i]->by || holds_any(holder, seat->id)) continue;
            const int64_t reach = wrap_add(t.CATCH_R, wrap_mul(upgrade_count(seat->run, "ballast-arm"), t.BALLAST_CATCH_R));
            if (vec_length(vec_sub(cells[i].body.pos, seat->pos)) <= reach) {
                holder[i] = seat->id;
                thrown[i].reset();
                break;
            }
        }
    }

    // Picking up: no distance test; the pilot step only aims at cells in reach.
    for (const std::optional<ShipRecord>& seat : seats) {
        if (!seat || seat->downed || seat->carryAction < 0) continue;
        for (std::size_t i = 0; i < n; ++i) {
            if (cells[i].body.id != seat->carryAction) continue;
            if (cells[i].latch < 1 && holder[i] == kCellFree && !flight[i] && !holds_any(holder, seat->id))
                holder[i] = seat->id;
            break;
        }
    }

    out = cells;
    for (std::size_t i = 0; i < n; ++i) {
        CellRecord& c = out[i];
        const ShipRecord* ship = holder[i] == kCellFree ? nullptr : ship_with_id(seats, holder[i]);
        if (!ship && flight[i]) {
            c.body.pos = flight[i]->pos;
            c.body.vel = flight[i]->vel;
            c.heldBy = kCellFree;
        } else if (!ship && c.latch >= 1) {
            c.heldBy = kCellFree;
        } else if (ship && ship->warpTick && *ship->warpTick == tick) {
            c.body.pos = ship->pos;
            c.body.vel = ship->vel;
            c.heldBy = ship->id;
            c.warpTick = tick;
            if (ship->warpWell) c.warpWell = *ship->warpWell;
        } else {
            move_cell(c, ship, t, arena, bodies, tick);
        }
        if (thrown[i]) {
            c.thrownBy = thrown[i]->by;
            c.catchLock = thrown[i]->lock;
        } else {
            c.thrownBy.reset();
            c.catchLock.reset();
        }
    }
    return out;
}

std::vector<CellRecord> drop_orphan_cells(const std::vector<CellRecord>& cells, const Seats& seats) {
    std::map<int64_t, bool> alive;
    for (const std::optional<ShipRecord>& seat : seats)
        if (seat) alive.emplace(seat->id, !seat->downed);
    std::vector<CellRecord> out = cells;
    for (CellRecord& c : out) {
        if (c.heldBy == kCellFree) continue;
        const auto it = alive.find(c.heldBy);
        if (it == alive.end() || !it->second) c.heldBy = kCellFree;
    }
    return out;
}

CellArena cell_arena_of(const ArenaBounds* bounds, const CurrentField* current, const GravityField* gravity) {
    CellArena arena;
    if (bounds) {
        if (const PilotBounds* own = pilot_bounds_of(bounds)) {
            arena.clamp = [own](Vec p, int64_t r) { return own->clamp_opt(p, r); };
        } else {
            arena.clamp = [bounds](Vec p, int64_t r) -> std::optional<Vec> {
                const Vec q = bounds->clamp(p, r);
                if (q == p) return std::nullopt;
                return q;
            };
        }
    }
    if (current) {
        arena.flow_at = [current](Vec p) -> std::optional<Vec> {
            const CurrentSample s = current->sample(p);
            if (!s.inside) return std::nullopt;
            return s.velocity;
        };
        arena.current_accel = [](Vec flow, Vec vel, int64_t kappa, int64_t clamp) {
            return current_pull(flow, vel, kappa, clamp);
        };
    }
    if (gravity) {
        arena.pull = [gravity](Vec v, Vec p) { return gravity->accelerate(v, p); };
        arena.drag_scale = [gravity](Vec p) { return gravity->drag_scale(p); };
        arena.radial_damping = [gravity](Vec v, Vec p) { return gravity->damp_radial(v, p); };
        arena.gravity_none = gravity->kind() == "none";
        if (const PilotGravity* own = pilot_gravity_of(gravity)) {
            for (const GravityWell& w : own->wells) {
                CellWell cell;
                // Only a portal core sends cells anywhere; one without an exit is shut.
                cell.portal = w.core && w.core->policy == "portal";
                cell.center = w.center;
                cell.radius = w.core ? w.core->r : 0;
                cell.active = cell.portal && w.core->exit.has_value();
                cell.exit = cell.active ? *w.core->exit : w.center;
                if (w.core) cell.exit_dir = w.core->ejectDir;
                arena.wells.push_back(cell);
            }
        }
    }
    return arena;
}

} // namespace hv
