#include "modes/panopticon/panopticon_module.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "base/fatal.h"
#include "content/opening_layout.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "modes/panopticon/panopticon_content.h"
#include "module_api/spawner_step.h"
#include "records/respawn_rule.h"
#include "world/world_state.h"

namespace hv::panopticon {

namespace {

constexpr const char* kForeignState = "Panopticon module on a foreign encounter state";
// Circles kept for shrinking walls: the flood visits each radius once, so a
// small window of recent radii serves the tick and prediction alike.
constexpr size_t kBoundsCacheCap = 64;
constexpr int64_t kMaxSeats = 16;

// The solid lists of the phases and the circles of the flood, made on first
// use. The tick and the owned-ship prediction may ask from two threads at
// once, so every lookup and insertion holds the lock.
class QueryCaches {
public:
    using SolidsKey = std::tuple<bool, bool, int64_t>;

    // The list for the key, built once. Lists are never removed: callers keep
    // references for the module's lifetime. The key space is bounded by the
    // content (torn is clamped to the tear order's length).
    template <typename Build>
    const std::vector<SolidRecord>& solids(const SolidsKey& key, Build build) const {
        const std::lock_guard<std::mutex> hold(lock_);
        auto it = solids_.find(key);
        if (it == solids_.end()) it = solids_.emplace(key, build()).first;
        return it->second;
    }

    // The circle for the radius; the oldest entry goes once the cap is reached.
    std::shared_ptr<const ArenaBounds> circle(int64_t wall_r, Vec centre) const {
        const std::lock_guard<std::mutex> hold(lock_);
        if (const auto it = circles_.find(wall_r); it != circles_.end()) return it->second;
        if (circles_.size() >= kBoundsCacheCap) {
            circles_.erase(order_.front());
            order_.pop_front();
        }
        std::shared_ptr<const ArenaBounds> made = make_circle_bounds(centre, wrap_mul(wall_r, kFixedOne));
        circles_.emplace(wall_r, made);
        order_.push_back(wall_r);
        return made;
    }

private:
    mutable std::mutex lock_;
    mutable std::map<SolidsKey, const std::vector<SolidRecord>> solids_;
    mutable std::map<int64_t, std::shared_ptr<const ArenaBounds>> circles_;
    mutable std::deque<int64_t> order_;
};

[[nodiscard]] bool in_range(int64_t index, size_t size) { return index >= 0 && static_cast<uint64_t>(index) < size; }

class PanopticonModule final : public tick::Module {
public:
    PanopticonModule() : Module("panopticon") {}

    PanopticonContent c;
    std::vector<tick::DamageWell> damageWells;  // always empty
    QueryCaches caches;

    [[nodiscard]] bool can_interact(const WorldState& world, const ShipRecord& ship, int64_t) const override {
        return gun_reachable(world, ship);
    }
    std::optional<tick::Interaction> interaction(const WorldState& world, const ShipRecord& ship) const override {
        if (!gun_reachable(world, ship)) return std::nullopt;
        const PanopticonState& s = own(*world.encounter);
        return tick::Interaction{Vec{s.gunX, s.gunY}, 2};
    }
    std::string anchor_mode(const EncounterState&, int64_t) const override { return "reel"; }
    [[nodiscard]] bool holds_fire(const EncounterState& state, const ShipRecord& ship) const override {
        const PanopticonState& s = own(state);
        return s.gunLive && s.gunner == ship.id;
    }
    std::shared_ptr<const ArenaBounds> bounds(const EncounterState& state) const override {
        const PanopticonState& s = own(state);
        if (s.wallR >= c.u.ARENA_R) return c.bounds;
        return caches.circle(s.wallR, c.arenaCenter);
    }
    std::shared_ptr<const CurrentField> current(const EncounterState&) const override { return c.current; }
    std::shared_ptr<const GravityField> gravity(const EncounterState&) const override { return c.gravity; }
    const std::vector<SolidRecord>& fixed_solids(const EncounterState& state) const override;
    const std::vector<tick::DamageWell>& damage_wells() const override { return damageWells; }
    [[nodiscard]] bool pre_tick_takeover(WorldState&, const std::vector<bool>&, const std::vector<bool>&,
                                         const std::vector<bool>&) const override {
        return false;
    }
    RespawnRule respawn_context(const EncounterState& state, int64_t tick, bool, int64_t delay,
                                int64_t grace) const override {
        return default_respawn_rule(state, tick, delay, grace);
    }
    [[nodiscard]] bool uses_attunement() const override { return false; }  // the step attunes itself
    [[nodiscard]] bool zones_frozen() const override { return false; }
    StepOutput step_tick(const tick::StepContext& context) const override {
        if (!context.world.encounter) fatal(kForeignState);
        return step_panopticon(c, context, fixed_solids(*context.world.encounter));
    }
    SpawnResult schedule(const SpawnerColumns& columns, const EncounterState& state,
                         const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const override;
    std::vector<SpawnRow> finish_spawns(const EncounterState&, const std::vector<EnemyRecord>&,
                                        std::vector<SpawnRow> rows) const override {
        return rows;
    }
    [[nodiscard]] bool is_clear(const EncounterState& state) const override { return own(state).phase == kKilled; }
    [[nodiscard]] bool reward_at_leg() const override { return true; }
    std::vector<SolidBody> solid_bodies(const EncounterState&, const std::vector<SolidRecord>&) const override {
        return {};
    }
    int64_t clear_phase() const override { return kKilled; }
    [[nodiscard]] bool fill_layout(int64_t crew_size, int64_t first_entity_id, Random&,
                                   OpeningLayout& layout) const override {
        layout.state = opening_state(crew_size);
        layout.next_entity_id = first_entity_id;
        return true;
    }

    static const PanopticonState& own(const EncounterState& state) {
        return state_as<PanopticonState>(state, kForeignState);
    }

    [[nodiscard]] bool gun_reachable(const WorldState& world, const ShipRecord& ship) const {
        if (!world.encounter) fatal(kForeignState);
        const PanopticonState& s = own(*world.encounter);
        return s.gunLive && s.gunner == -1 && !ship.downed && !ship.anchored &&
               vec_length(vec_sub(ship.pos, Vec{s.gunX, s.gunY})) <= c.pickupRadius;
    }

    [[nodiscard]] std::shared_ptr<PanopticonState> opening_state(int64_t seats) const {
        auto s = std::make_shared<PanopticonState>();
        s->squadSize = s->poolSeats = std::clamp<int64_t>(seats, 1, kMaxSeats);
        s->spokeDir = 1;
        s->reverseIn = c.u.REVERSE_TICKS;
        s->mintIn = -1;
        s->armour = c.u.ARMOUR_HP;
        s->pupil = c.u.PUPIL_HP;
        s->shutterTotal = c.u.STAGGER_TICKS;
        s->ringAng.assign(c.ringR.size(), 0);
        s->shockR = -65536;
        s->tolled.assign(kMaxSeats, true);
        s->enrageAt = -1;
        s->wallR = c.u.ARENA_R;
        s->phase = kEntrance;
        s->phaseTick = 0;
        return s;
    }
};

const std::vector<SolidRecord>& PanopticonModule::fixed_solids(const EncounterState& state) const {
    const PanopticonState& s = own(state);
    const int64_t phase = s.phase;
    const bool drum = phase != kStagger && phase != kOpening && phase != kPupil && phase != kKilled;
    const bool walls = phase == kWall && s.wallFill < 1;
    // A torn count past either end gives the same walls as the end itself.
    const int64_t torn = walls ? std::clamp<int64_t>(s.torn, 0, static_cast<int64_t>(c.tearOrder.size())) : 0;
    return caches.solids({drum, walls, torn}, [&] {
        std::vector<SolidRecord> list;
        if (drum) list.push_back(c.drum);
        if (walls) {
            for (size_t i = 0; i < c.walls.size(); ++i) {
                const auto at = std::find(c.tearOrder.begin(), c.tearOrder.end(), static_cast<int64_t>(i));
                if (at == c.tearOrder.end()) continue;  // a wall the order does not list never stands
                if (at - c.tearOrder.begin() >= torn) list.push_back(c.walls[i]);
            }
        }
        return list;
    });
}

SpawnResult PanopticonModule::schedule(const SpawnerColumns& columns, const EncounterState& state,
                                       const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const {
    const int64_t phase = own(state).phase;
    tick::SpawnerFrame frame{c.spawnerNodes, c.spawnerGroups, tick, crowd, c.director, nullptr, nullptr, nullptr};
    // Spawn posts guard the mirrors; facets wake with the walls and the pupil.
    frame.live = [phase](const std::optional<holdout::SpawnOwner>& owner, int64_t count) {
        bool on = fight_runs(phase);
        if (on && owner && owner->group == "spawnPosts") on = phase == kMirror || phase == kStagger;
        if (on && owner && owner->group == "facets") on = phase == kWall || phase == kPupil;
        return std::vector<bool>(static_cast<size_t>(std::max<int64_t>(count, 0)), on);
    };
    frame.wave_quota = [](int64_t) -> int64_t { return -1; };
    return tick::step_records(frame, columns, enemies);
}

const PanopticonModule* as_panopticon(const tick::Module& module) {
    // The class is final: comparing the type is the cast's test without its search.
    if (typeid(module) != typeid(PanopticonModule)) return nullptr;
    return static_cast<const PanopticonModule*>(&module);
}

} // namespace

std::unique_ptr<tick::Module> make_panopticon_module(const NativeValue& root, std::string& error) {
    auto module = std::make_unique<PanopticonModule>();
    const ReadResult read = read_panopticon_content(root, module->c);
    if (!read) {
        error = read.reason();
        return nullptr;
    }
    return module;
}

int64_t ring_slot_angle(int64_t base, int64_t i, int64_t n) {
    return angle_wrap(wrap_add(base, round_div(wrap_mul(i, kAngleTurn), n >= 2 ? n : 1)));
}

std::optional<PanopticonFacts> panopticon_facts(const tick::Module& module) {
    const PanopticonModule* m = as_panopticon(module);
    if (!m) return std::nullopt;
    const PanopticonContent& c = m->c;
    const PanopticonUnits& u = c.u;
    PanopticonFacts f;
    f.eye = c.eye;
    f.displayAt = c.displayAt;
    f.mintAt = c.mintAt;
    f.wallDir = c.wallDir;
    f.nodes = c.nodes;
    f.tearOrder = c.tearOrder;
    f.ringR = c.ringR;
    f.wallAlong = c.wallAlong;
    f.wallHalf = c.wallHalf;
    f.DISPLAY_R = u.DISPLAY_R;
    f.SEAM_R = u.SEAM_R;
    f.SEAM_PERIOD_TICKS = u.SEAM_PERIOD_TICKS;
    f.SEAM_SHOW_TICKS = u.SEAM_SHOW_TICKS;
    f.innerClearR = wrap_sub(c.ringR.front(), u.SEG_HALF_W);
    f.MIRRORS = u.MIRRORS;
    f.MIRROR_ORBIT = u.MIRROR_ORBIT;
    f.MIRROR_R = u.MIRROR_R;
    f.PUPIL_R = u.PUPIL_R;
    f.IRIS_R = u.IRIS_R;
    f.EMITTERS = u.EMITTERS;
    f.EMIT_R = u.EMIT_R;
    f.EMIT_ORBIT = u.EMIT_ORBIT;
    f.SEG_COUNT = u.SEG_COUNT;
    f.SEG_HALF_W = u.SEG_HALF_W;
    f.SHARD_R = u.SHARD_R;
    f.WALL_HALF_W = u.WALL_HALF_W;
    f.ARENA_R = u.ARENA_R;
    f.LASER_CHARGE_TICKS = u.LASER_CHARGE_TICKS;
    f.pickupRadius = c.pickupRadius;
    f.SHOCK_HALF_W = u.SHOCK_HALF_W;
    f.NODE_R = u.NODE_R;
    f.SPOKE_HALF = u.SPOKE_HALF;
    f.SPOKE_HALF_W = u.SPOKE_HALF_W;
    f.WALL_FILL_TICKS = u.WALL_FILL_TICKS;
    f.SHOCK_FILL_TICKS = u.SHOCK_FILL_TICKS;
    f.MINT_TICKS = u.MINT_TICKS;
    f.ENTRANCE_TICKS = u.ENTRANCE_TICKS;
    f.FLOOD_BAND = u.FLOOD_BAND;
    f.ringValues = c.ringValues;
    f.ringSteps = c.ringStep;
    return f;
}

ReadResult panopticon_state_fits(const tick::Module& module, const PanopticonState& s) {
    const PanopticonModule* m = as_panopticon(module);
    if (!m) return refuse("panopticon state: not a panopticon module");
    const PanopticonContent& c = m->c;
    if (s.ringAng.size() != c.ringR.size()) return refuse("panopticon state: ringAng has not one entry per ring");
    if (s.mirrorColor.size() != s.mirrorHp.size())
        return refuse("panopticon state: mirrorColor and mirrorHp differ in length");
    if (static_cast<int64_t>(s.mirrorHp.size()) > std::max(c.u.MIRRORS, c.u.MIRROR_FLOOR))
        return refuse("panopticon state: more mirrors than the content builds");
    if (!s.slots.empty() && s.slots.size() != c.nodes.size())
        return refuse("panopticon state: slots has not one entry per relay node");
    if (s.seqSlots.size() != s.seqOrder.size())
        return refuse("panopticon state: seqSlots and seq.order differ in length");
    for (const int64_t slot : s.seqSlots) {
        if (!s.slots.empty() && !in_range(slot, s.slots.size()))
            return refuse("panopticon state: seqSlots names a slot past the list");
    }
    if (s.seqAt < 0 || s.seqAt > static_cast<int64_t>(s.seqOrder.size()))
        return refuse("panopticon state: seq.at past the sequence");
    if (s.torn < 0 || s.torn > static_cast<int64_t>(c.walls.size()))
        return refuse("panopticon state: torn past the walls");
    if (s.cycle < 0) return refuse("panopticon state: negative cycle");
    if (s.tolled.size() > static_cast<size_t>(kMaxSeats)) return refuse("panopticon state: tolled past the seats");
    if (s.squadSize < 1 || s.squadSize > kMaxSeats || s.poolSeats < 1 || s.poolSeats > kMaxSeats)
        return refuse("panopticon state: squad size out of range");
    if (s.wallR < 0 || s.wallR > std::max(c.u.ARENA_R, c.u.FLOOR_R))
        return refuse("panopticon state: wallR out of range");
    return {};
}

ReadResult read_panopticon_state_for(const tick::Module& module, const NativeValue& value,
                                     std::shared_ptr<PanopticonState>& out) {
    auto state = std::make_shared<PanopticonState>();
    ReadResult why;
    if (!(why = read_panopticon_state(value, *state)) || !(why = panopticon_state_fits(module, *state))) return why;
    out = std::move(state);
    return {};
}

} // namespace hv::panopticon
