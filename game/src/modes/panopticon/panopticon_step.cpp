#include "modes/panopticon/panopticon_content.h"

#include <algorithm>
#include <utility>

#include "base/fatal.h"
#include "base/random.h"
#include "math/fixed.h"
#include "phases/slot_pick.h"
#include "world/world_state.h"

namespace hv::panopticon {

namespace {

constexpr const char* kForeignState = "Panopticon module on a foreign encounter state";
// A spoke stays live until a reversal sends it back to filling.
constexpr int64_t kSpokeLiveTicks = 60000;
// Rows a stored cycle may ask for; content keeps every real count far below.
constexpr int64_t kMaxRows = 4096;
constexpr int64_t kNoRing = -65536;

[[nodiscard]] int64_t engaged_count(const SeatList& seats) {
    return static_cast<int64_t>(
        std::count_if(seats.begin(), seats.end(), [](const std::optional<ShipRecord>& s) { return s.has_value(); }));
}

void scale_pools(StepWork& w) {
    const PanopticonContent& c = w.c;
    PanopticonState& W = w.W;
    const int64_t u = std::max<int64_t>(1, engaged_count(w.S));
    if (u == W.poolSeats) return;
    const int64_t was = c.scale(W.poolSeats);
    const int64_t now = c.scale(u);
    W.armour = rescale_clamped(W.armour, was, now, c.full(c.u.ARMOUR_HP, u));
    W.pupil = rescale_clamped(W.pupil, was, now, c.full(c.u.PUPIL_HP, u));
    const int64_t mirror_cap = c.full(c.u.MIRROR_HP, u);
    for (int64_t& hp : W.mirrorHp) hp = rescale_clamped(hp, was, now, mirror_cap);
    W.poolSeats = u;
}

void phase_machine(StepWork& w) {
    const PanopticonContent& c = w.c;
    const PanopticonUnits& u = c.u;
    PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;

    if (W.phase == kEntrance && wrap_sub(tick, W.phaseTick) >= u.ENTRANCE_TICKS) {
        W.phase = kMirror;
        W.phaseTick = tick;
        W.squadSize = std::max<int64_t>(1, engaged_count(w.S));
        W.armour = c.full(u.ARMOUR_HP, W.poolSeats);
        build_mirrors(c, W, c.full(u.MIRROR_HP, W.poolSeats));
        W.gazes = build_spokes(c, 0, 0, 1);
        W.reverseIn = c.reverseTicks.front();
        mint_gun(c, W, tick);
    }
    if (W.phase == kMirror) {
        if (W.squadSize <= 1 && !W.mirrorHp.empty()) {
            const int64_t flips = wrap_add(floor_div(wrap_sub(tick, W.phaseTick), u.SOLO_MIRROR_TICKS), W.cycle);
            const int64_t color = (flips & 1) + 1;
            if (!W.mirrorColor.empty() && W.mirrorColor[0] != color)
                std::fill(W.mirrorColor.begin(), W.mirrorColor.end(), color);
        }
        const bool shattered = std::none_of(W.mirrorHp.begin(), W.mirrorHp.end(), [](int64_t hp) { return hp > 0; });
        if (!W.mirrorHp.empty() && shattered) {
            W.phase = kStagger;
            W.phaseTick = tick;
            W.shutter = W.shutterTotal = PanopticonContent::per_cycle(c.staggerTicks, W.cycle);
            W.staggerTick = tick;
        }
    }
    if (W.phase == kStagger) {
        const int64_t s = W.shutter;
        W.shutter = wrap_sub(s, 1);
        if (W.armour < 1) {
            W.phase = kWall;
            W.phaseTick = tick;
            W.wallFill = u.WALL_FILL_TICKS;
            W.torn = 0;
            W.relays = 0;
            build_sequence(c, W, w.ctx.random);
            mint_gun(c, W, tick);
        } else if (s <= 1) {
            W.cycle = wrap_add(W.cycle, 1);
            W.phase = kMirror;
            W.phaseTick = tick;
            build_mirrors(c, W, c.full(u.MIRROR_HP, W.poolSeats));
            W.gazes = build_spokes(c, W.cycle, W.gazes.empty() ? 0 : W.gazes.front().ang, W.spokeDir);
            W.reverseIn = PanopticonContent::per_cycle(c.reverseTicks, W.cycle);
        }
        return;  // a phase entered from the shutter waits for the next tick
    }
    if (W.phase == kWall) {
        if (W.wallFill > 0) --W.wallFill;
        if (W.torn >= static_cast<int64_t>(c.walls.size())) {
            W.phase = kOpening;
            W.phaseTick = tick;
            W.shutter = W.shutterTotal = u.OPEN_TICKS;
            W.staggerTick = tick;
        }
    }
    if (W.phase == kOpening) {
        const int64_t s = W.shutter;
        W.shutter = wrap_sub(s, 1);
        if (s <= 1) {
            W.phase = kPupil;
            W.phaseTick = tick;
            W.squadSize = std::max<int64_t>(1, engaged_count(w.S));
            W.pupil = c.full(u.PUPIL_HP, W.poolSeats);
            W.ringAng.assign(c.ringR.size(), 0);
            W.shockIn = u.SHOCK_TICKS;
            for (size_t k = 0; k < W.tolled.size(); ++k) W.tolled[k] = k < w.S.size() && live_ship(w.S[k]);
            mint_gun(c, W, tick);
        }
    }
    if (W.phase == kPupil) {
        // The shock ring charges, then grows from the pupil to the wall.
        if (W.shockR < 0) {
            if (W.shockFill < 1) {
                const int64_t wait = W.shockIn;
                W.shockIn = wrap_sub(wait, 1);
                if (wait <= 1) {
                    W.shockFill = u.SHOCK_FILL_TICKS;
                    W.shockIn = u.SHOCK_TICKS;
                }
            } else {
                const int64_t fill = W.shockFill;
                W.shockFill = fill - 1;
                if (fill == 1) W.shockR = u.PUPIL_R;
            }
        }
        if (W.shockR >= 0) {
            W.shockR = wrap_add(W.shockR, u.SHOCK_STEP);
            if (W.shockR > wrap_mul(W.wallR, kFixedOne)) W.shockR = kNoRing;
        }
        // The flood: the wall closes in once the pupil has lasted too long.
        if (W.enrageAt < 0 && wrap_sub(tick, W.phaseTick) >= u.ENRAGE_TICKS) W.enrageAt = tick;
        if (W.enrageAt >= 0) {
            const int64_t p = std::min<int64_t>(
                round_div(wrap_mul(wrap_sub(tick, W.enrageAt), 1000), u.ENRAGE_CLOSE_TICKS), 1000);
            W.wallR = std::max(u.FLOOR_R,
                               wrap_sub(u.ARENA_R, round_div(wrap_mul(p, u.ARENA_R - u.FLOOR_R), 1000)));
        }
        if (W.pupil < 1) {
            W.phase = kKilled;
            W.phaseTick = W.killTick = tick;
            W.gazes.clear();
            W.shockR = kNoRing;
            W.shockFill = 0;
            W.enrageAt = -1;
            W.wallR = u.ARENA_R;
            drop_gun(W);
            W.mintIn = -1;
        }
    }
}

void restart(StepWork& w) {
    const PanopticonContent& c = w.c;
    PanopticonState& W = w.W;
    W.phase = kMirror;
    W.phaseTick = w.ctx.tick;
    W.cycle = 0;
    W.armour = c.full(c.u.ARMOUR_HP, W.poolSeats);
    W.pupil = c.full(c.u.PUPIL_HP, W.poolSeats);
    build_mirrors(c, W, c.full(c.u.MIRROR_HP, W.poolSeats));
    W.gazes = build_spokes(c, 0, 0, 1);
    W.reverseIn = c.reverseTicks.front();
    W.wallFill = W.torn = W.relays = 0;
    W.slots.clear();
    W.seqOrder.clear();
    W.seqSlots.clear();
    W.seqAt = 0;
    W.latticeStop = 0;
    W.shutter = 0;
    W.shockR = kNoRing;
    W.shockFill = 0;
    W.enrageAt = -1;
    W.wallR = c.u.ARENA_R;
    std::fill(W.tolled.begin(), W.tolled.end(), true);
    W.spokeDir = 1;
    drop_gun(W);
    W.mintIn = c.u.MINT_TICKS;
    std::erase_if(w.solids, [](const SolidRecord& s) { return s.style == "panopticon-shard"; });
    w.restarted = true;
}

void wipe_and_restart(StepWork& w) {
    PanopticonState& W = w.W;
    const bool anyone = std::any_of(w.S.begin(), w.S.end(), live_ship);
    if (!anyone && w.running) {
        W.phase = kWiped;
        W.phaseTick = w.ctx.tick;
        if (w.c.u.WIPE_TICKS < 1) restart(w);
    } else if (W.phase == kWiped && wrap_sub(w.ctx.tick, W.phaseTick) >= w.c.u.WIPE_TICKS) {
        restart(w);
    }
}

} // namespace

bool live_ship(const std::optional<ShipRecord>& seat) { return seat && !seat->downed; }

bool exempt(const ShipRecord& ship) { return ship.hullId == "lance" && ship.sigFor > 0; }

int64_t seat_of_ship(const SeatList& seats, int64_t ship_id) {
    for (size_t i = 0; i < seats.size(); ++i) {
        if (seats[i] && seats[i]->id == ship_id) return static_cast<int64_t>(i);
    }
    return -1;
}

Vec mirror_point(const PanopticonContent& c, int64_t mirror_angle, int64_t k) {
    const int64_t a = angle_wrap(wrap_add(mirror_angle, round_div(k * kAngleTurn, std::max<int64_t>(c.u.MIRRORS, 1))));
    const Vec u = unit_vector_at(trig_table(), a);
    return vec_add(c.eye, Vec{fixed_mul(u.x, c.u.MIRROR_ORBIT), fixed_mul(u.y, c.u.MIRROR_ORBIT)});
}

void build_mirrors(const PanopticonContent& c, PanopticonState& W, int64_t hp) {
    const int64_t count =
        std::min(std::max(wrap_sub(c.u.MIRRORS, W.cycle), c.u.MIRROR_FLOOR), kMaxRows);
    W.mirrorHp.clear();
    W.mirrorColor.clear();
    for (int64_t i = 0; i < count; ++i) {
        const int64_t x = W.squadSize > 1 ? i : W.cycle;
        W.mirrorHp.push_back(hp);
        W.mirrorColor.push_back(1 + (x & 1));
    }
}

std::vector<Gaze> build_spokes(const PanopticonContent& c, int64_t n, int64_t base, int64_t sense) {
    const int64_t m = std::min<int64_t>(floor_div(n, 2) + 1, kMaxRows);
    std::vector<Gaze> spokes;
    for (int64_t i = 0; i < m; ++i) {
        Gaze g;
        g.shape = "bar";
        g.state = 2;
        g.stateFor = kSpokeLiveTicks;
        g.pos = c.eye;
        g.ang = angle_wrap(wrap_add(round_div(i * kAngleTurn, m), base));
        g.angVel = wrap_mul(sense, c.u.SPOKE_STEP);
        g.len = c.u.SPOKE_HALF;
        g.half = c.u.SPOKE_HALF_W;
        g.speed = 0;
        g.fillTotal = c.u.SPOKE_FILL_TICKS;
        g.liveTotal = kSpokeLiveTicks;
        g.dormantTotal = 0;
        spokes.push_back(std::move(g));
    }
    return spokes;
}

void build_sequence(const PanopticonContent& c, PanopticonState& W, Random& random) {
    constexpr int64_t kGlyphs = 8;
    const int64_t len = W.squadSize < 2 ? c.u.SOLO_SEQ_LEN : c.u.SEQ_LEN;
    W.seqOrder = pick_slots(random, len, kGlyphs);
    W.seqAt = 0;
    const SlotAssignment assigned = assign_slots(random, static_cast<int64_t>(c.nodes.size()), W.seqOrder, kGlyphs,
                                                 W.squadSize > 1, 1, 2);
    W.slots.clear();
    for (size_t i = 0; i < c.nodes.size(); ++i) {
        GlyphSlot slot;
        if (i < assigned.slots.size()) slot.glyph = assigned.slots[i];
        if (i < assigned.tags.size()) slot.color = assigned.tags[i];
        W.slots.push_back(slot);
    }
    W.seqSlots.clear();
    std::vector<int64_t> candidates;
    for (const int64_t glyph : W.seqOrder) {
        candidates.clear();
        for (size_t i = 0; i < W.slots.size(); ++i) {
            if (W.slots[i].glyph == glyph) candidates.push_back(static_cast<int64_t>(i));
        }
        if (candidates.empty()) {
            W.seqSlots.push_back(0);
            continue;
        }
        const int64_t pick = Random::range(random, 0, static_cast<int64_t>(candidates.size()) - 1);
        W.seqSlots.push_back(candidates[static_cast<size_t>(pick)]);
    }
}

void mint_gun(const PanopticonContent& c, PanopticonState& W, int64_t tick) {
    W.gunLive = true;
    W.gunner = -1;
    W.gunX = c.mintAt.x;
    W.gunY = c.mintAt.y;
    W.mintTick = tick;
    W.mintIn = -1;
}

void drop_gun(PanopticonState& W) {
    W.gunLive = false;
    W.gunner = -1;
    W.gunCharge = 0;
}

StepOutput step_panopticon(const PanopticonContent& c, const tick::StepContext& ctx,
                           const std::vector<SolidRecord>& fixed_solids) {
    const WorldState& world = ctx.world;
    if (!world.encounter) fatal(kForeignState);
    const PanopticonState& previous = state_as<PanopticonState>(*world.encounter, kForeignState);

    StepWork w{c, ctx, previous, ctx.seats, fight_runs(previous.phase), {}, {}, {}, false};
    w.W.tick = ctx.tick;
    step_arena(w);
    scale_pools(w);
    phase_machine(w);
    step_seat_hazards(w);
    step_bolts(w, ctx.random);
    step_gun(w, fixed_solids);
    wipe_and_restart(w);

    StepOutput out;
    out.finished = w.W.phase == kKilled;
    out.reseat = out.wipe = out.fresh_runs = w.restarted;
    out.state = std::make_shared<PanopticonState>(std::move(w.W));
    out.crew = std::move(w.S);
    out.enemies = ctx.enemies;
    out.zones = ctx.zones;
    out.solids = std::move(w.solids);
    out.added_solids = std::move(w.newShards);
    out.cells = ctx.cells;
    out.bolts = std::move(w.bolts);
    return out;
}

} // namespace hv::panopticon
