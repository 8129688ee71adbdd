#include "modes/holdout/holdout_module.h"

#include <algorithm>
#include <utility>

#include "base/fatal.h"
#include "base/random.h"
#include "combat/gaze_mechanics.h"
#include "combat/ship_damage.h"
#include "combat/upgrade_effects.h"
#include "content/builder_helpers.h"
#include "content/opening_layout.h"
#include "enemy/siege_target.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "holdout/beacon_state.h"
#include "holdout/ring_slag.h"
#include "holdout/round_step.h"
#include "holdout/slagworks_state.h"
#include "holdout/spawn_schedule.h"
#include "holdout/support_admission.h"
#include "holdout/yard_ops.h"
#include "holdout/yard_overcharge.h"
#include "holdout/yard_upkeep.h"
#include "math/fixed.h"
#include "phases/respawn.h"
#include "pilot/environment/current.h"
#include "pilot/environment/fixed_solids.h"
#include "pilot/environment/gravity.h"
#include "records/birth_overrides.h"
#include "records/respawn_rule.h"
#include "tick/publication_seed.h"
#include "world/step_records.h"
#include "world/world_state.h"

namespace hv::tick {

namespace {

constexpr const char* kNotYard = "holdout module: the encounter state is not a holdout yard";
constexpr int64_t kSeatSlots = 16;

const YardState& yard_of(const EncounterState& state) { return state_as<YardState>(state, kNotYard); }

[[nodiscard]] bool set_bit(const std::vector<bool>& set, size_t i) { return i < set.size() && set[i]; }

[[nodiscard]] std::vector<DamageWell> wells_of(const GravityField& gravity) {
    std::vector<DamageWell> out;
    if (gravity.kind() == "none") return out;
    const PilotGravity* pilot = pilot_gravity_of(&gravity);
    if (!pilot) return out;
    for (const GravityWell& w : pilot->wells) {
        DamageWell d;
        d.center = w.center;
        // The gravity core record carries no damage amount yet: wells report 0.
        out.push_back(d);
    }
    return out;
}

// Units sent this round: the schedule's fired column (fresh columns, or
// ones of another roster, count as none sent).
[[nodiscard]] std::vector<int64_t> sent_this_round(const StepContext& tc, size_t nodes) {
    const std::vector<int64_t>& fired = tc.world.spawners.fired;
    return fired.size() == nodes ? fired : std::vector<int64_t>(nodes, 0);
}

// The yard's own upkeep on the state the round machine built: hot set and
// site, then vessels and overcharge slots.
void yard_upkeep(YardState& s, const ModeStepContext& context, const std::vector<EnemyRecord>& enemies,
                 std::vector<BoltRecord>& bolts) {
    const StepContext& tc = context.tick;
    holdout::yard_objectives_update(s, *context.state, context.prepared, tc.tick, tc.random);
    holdout::yard_bookkeeping_update(s, *context.state, context.prepared, tc.seats,
                                     sent_this_round(tc, context.prepared.nodes.size()), bolts, tc.world.bolts,
                                     enemies, tc.tick, tc.random);
}

std::shared_ptr<const enemy::BossRoster> roster_of(const holdout::HoldoutPrepared& prepared) {
    auto roster = std::make_shared<enemy::BossRoster>();
    roster->rows = prepared.nodes;
    for (std::size_t kind = 0; kind < prepared.roles.size(); ++kind) {
        if (const std::optional<holdout::HoldoutRole>& role = prepared.roles[kind])
            roster->roles[kind] = enemy::SupportRole{role->role, role->attack_object};
    }
    roster->support_cap = prepared.boss_support_cap;
    roster->specialist_cap = prepared.boss_specialist_cap;
    roster->support_cost_ticks = prepared.boss_support_cost_ticks;
    roster->specialist_cost_ticks = prepared.boss_specialist_cost_ticks;
    roster->finale_every = prepared.finale_every;
    return roster;
}

} // namespace

HoldoutModule::HoldoutModule(std::string name_in, holdout::HoldoutPrepared prepared_in)
    : Module(std::move(name_in)), prepared(std::move(prepared_in)), boss_roster(roster_of(prepared)) {
    for (std::size_t kind = 0; kind < kind_roles.size() && kind < prepared.roles.size(); ++kind) {
        if (prepared.roles[kind]) kind_roles[kind] = prepared.roles[kind]->role;
    }
}

std::optional<GunUnits> HoldoutModule::gun_override(const EncounterState& state, const ShipRecord&, int64_t seat,
                                                    const ShipRecord& ship, int64_t tick) const {
    const YardState& s = yard_of(state);
    if (!flight || seat < 0) return std::nullopt;
    // A yard read from outside may carry shorter slot lists than the 16 seats.
    const auto i = static_cast<std::size_t>(seat);
    if (i >= s.ocKind.size() || i >= s.ocUntil.size() || i >= s.ocFrom.size() || i >= s.ocBurstTick.size())
        return std::nullopt;
    if (s.ocKind[i] == kOverchargeNone || tick >= s.ocUntil[i]) return std::nullopt;
    const GunUnits base =
        combat::gun_from_ids(gun_units_of(flight->gun, ship.hullId), ship.run, flight->upgrades, ship.hullId);
    return overcharge_gun(base, ship.hullId, s.ocKind[i], s.ocUntil[i], s.ocFrom[i], s.ocBurstTick[i], overcharge,
                          tick);
}

void HoldoutModule::fill_enemy_context(const EncounterState& state, enemy::EnemyContext& context) const {
    const YardState& s = yard_of(state);
    // The enemies see the objectives that stand in the arena: hot and alive.
    context.objectives.clear();
    const auto hot = static_cast<uint64_t>(s.hot);
    for (std::size_t i = 0; i < s.objs.size() && i < 64; ++i) {
        const ObjectiveRecord& o = s.objs[i];
        if (((hot >> i) & 1u) && o.hp > 0) context.objectives.push_back(enemy::ObjectiveSpot{o.id, Vec{o.x, o.y}});
    }
    context.kind_roles = &kind_roles;
    context.boss_roster = boss_roster;
}

bool HoldoutModule::can_interact(const WorldState& world, const ShipRecord&, int64_t) const {
    return world.encounter && world.encounter->phase == static_cast<int64_t>(HoldoutPhase::lost);
}

std::string HoldoutModule::anchor_mode(const EncounterState&, int64_t) const { return "reel"; }
std::shared_ptr<const ArenaBounds> HoldoutModule::bounds(const EncounterState&) const { return prepared.bounds; }
std::shared_ptr<const CurrentField> HoldoutModule::current(const EncounterState&) const { return current_field; }
std::shared_ptr<const GravityField> HoldoutModule::gravity(const EncounterState&) const { return gravity_field; }
const std::vector<SolidRecord>& HoldoutModule::fixed_solids(const EncounterState&) const { return fixed; }
const std::vector<DamageWell>& HoldoutModule::damage_wells() const { return wells; }
bool HoldoutModule::uses_attunement() const { return true; }
bool HoldoutModule::zones_frozen() const { return false; }

bool HoldoutModule::pre_tick_takeover(WorldState& world, const std::vector<bool>& restart,
                                      const std::vector<bool>& occupied, const std::vector<bool>&) const {
    if (!world.encounter) fatal(kNotYard);
    const YardState& s = yard_of(*world.encounter);
    if (s.phase == static_cast<int64_t>(HoldoutPhase::lost)) {
        if (!world.lostHold) return false;
        for (size_t seat = 0; seat < restart.size(); ++seat)
            if (restart[seat] && set_bit(occupied, seat)) return false;
        return true;
    }
    if (!(s.victory.value_or(false) && (!world.runLock || world.takeoverDone))) return false;
    std::vector<int64_t> ready;
    auto kept = [&](int64_t seat) { return std::find(ready.begin(), ready.end(), seat) != ready.end(); };
    if (s.victoryReady)
        for (const int64_t seat : *s.victoryReady)
            if (seat >= 0 && static_cast<size_t>(seat) < occupied.size() && occupied[static_cast<size_t>(seat)] &&
                !kept(seat))
                ready.push_back(seat);
    for (size_t seat = 0; seat < restart.size(); ++seat)
        if (restart[seat] && set_bit(occupied, seat) && !kept(static_cast<int64_t>(seat)))
            ready.push_back(static_cast<int64_t>(seat));
    bool all_ready = true;
    for (size_t seat = 0; seat < occupied.size(); ++seat)
        if (occupied[seat] && !kept(static_cast<int64_t>(seat))) all_ready = false;
    std::shared_ptr<EncounterState> next = s.clone();
    auto& clone = static_cast<YardState&>(*next);
    clone.victoryReady = std::move(ready);
    clone.victory = !all_ready;
    clone.bossReward = all_ready;
    world.encounter = std::move(next);
    world.takeoverDone = true;
    return true;
}

RespawnRule HoldoutModule::respawn_context(const EncounterState& state, int64_t tick, bool respawn_enabled,
                                           int64_t respawn_delay, int64_t reconnect_grace) const {
    const YardState& s = yard_of(state);
    RespawnRule rule;
    rule.scope = s.id;
    rule.epoch = s.epoch.value_or(0);
    rule.tick = tick;
    rule.delay = respawn_delay;
    rule.grace = reconnect_grace;
    if (s.lastReserve) {
        rule.budget = std::max<int64_t>(0, s.respawnsLeft);
        rule.enabled = respawn_enabled && s.respawnsLeft > 0;
    } else {
        rule.budget = kSeatSlots;
        rule.enabled = respawn_enabled;
    }
    return rule;
}

StepOutput HoldoutModule::step_tick(const StepContext& context) const {
    if (!context.world.encounter) fatal(kNotYard);
    std::shared_ptr<const YardState> state =
        std::dynamic_pointer_cast<const YardState>(std::shared_ptr<const EncounterState>(context.world.encounter));
    if (!state) fatal(kNotYard);
    ModeStepAnswer answer;
    step_mode(answer, ModeStepContext{context, state, prepared});

    StepOutput out;
    out.state = std::move(answer.state);
    out.crew = std::move(answer.crew);
    out.enemies = std::move(answer.enemies);
    out.zones = std::move(answer.zones);
    out.solids = std::move(answer.solids);
    out.cells = std::move(answer.cells);
    out.bolts = std::move(answer.bolts);
    out.reseat = answer.flags[0];
    out.wipe = answer.flags[1];
    out.fresh_runs = answer.flags[2];
    out.handoff_flag = answer.flags[3];
    out.tally_reset = answer.flags[2];
    out.spawn_rows = std::move(answer.spawn_rows);
    out.credits = std::move(answer.credits);
    out.next_entity_id = answer.next_entity_id;
    out.telegraph_rows = std::move(answer.telegraphs);
    out.tally_scoring = true;
    const int64_t phase = out.state->phase;
    const bool no_finish = context.reward_pending;
    if (no_finish)
        out.finished = false;
    else if (phase == static_cast<int64_t>(HoldoutPhase::lost))
        out.finished = true;
    else if (phase == static_cast<int64_t>(HoldoutPhase::break_))
        out.finished = static_cast<const YardState&>(*out.state).milestone;
    out.tally_settle = phase == static_cast<int64_t>(HoldoutPhase::lost);
    return out;
}

SpawnResult HoldoutModule::schedule(const SpawnerColumns& columns, const EncounterState& state,
                                    const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const {
    return holdout::spawn_schedule(prepared, columns, yard_of(state), enemies, tick, crowd);
}

std::vector<SpawnRow> HoldoutModule::finish_spawns(const EncounterState& state, const std::vector<EnemyRecord>& enemies,
                                                   std::vector<SpawnRow> rows) const {
    return holdout::holdout_admit(yard_of(state), prepared, enemies, std::move(rows));
}

std::optional<std::vector<EnemyRecord>> HoldoutModule::enemy_override(const EncounterState& state,
                                                                      const std::vector<EnemyRecord>& enemies,
                                                                      int64_t tick) const {
    const YardState& yard = yard_of(state);
    std::vector<enemy::SiegeRow> rows;
    rows.reserve(yard.objs.size());
    for (const ObjectiveRecord& o : yard.objs) rows.push_back({o.id, Vec{o.x, o.y}, o.hp});
    return enemy::release_siege(enemies, yard.siegeOwner, rows, tick);
}

bool HoldoutModule::is_clear(const EncounterState& state) const {
    return state.phase == static_cast<int64_t>(HoldoutPhase::lost);
}

void HoldoutModule::start_round(std::shared_ptr<EncounterState>& holder, int64_t round) const {
    if (!holder || !dynamic_cast<const HoldoutState*>(holder.get())) fatal("holdout start_round on a non-holdout state");
    std::shared_ptr<EncounterState> next = holder->clone();
    auto& s = static_cast<HoldoutState&>(*next);
    s.round = round;
    s.milestone = prepared.milestone_every != 0 && round % prepared.milestone_every == 0;
    holder = std::move(next);
}

bool HoldoutModule::is_cleared(const EncounterState& state) const {
    const YardState& s = yard_of(state);
    if (s.phase == static_cast<int64_t>(HoldoutPhase::lost)) return true;
    return s.victory.value_or(false);
}

void HoldoutModule::open_holdout_state(YardState& s, int64_t seats, int64_t first_id, OpeningLayout& layout) const {
    const int64_t k = std::clamp<int64_t>(seats, 1, kSeatSlots);
    const int64_t hp = prepared.boss_hp_scaled(prepared.objective_hp, k);
    const int64_t shield = prepared.boss_hp_scaled(prepared.objective_shield, k);
    int64_t id = first_id;
    for (const Vec& p : prepared.objective_points) {
        SolidRecord solid;
        solid.body.id = id;
        solid.body.pos = p;
        solid.body.r = prepared.objective_r;
        solid.style = "objective";
        layout.bodies.push_back(std::move(solid));
        s.objs.push_back(holdout::objective_make(id, p, hp, shield));
        s.threat.attackers.push_back(0);
        id = wrap_add(id, 1);
    }
    s.id = prepared.id;
    s.phase = static_cast<int64_t>(HoldoutPhase::ready);
    s.phaseTick = 0;
    s.round = 1;
    s.milestone = prepared.milestone_every != 0 && 1 % prepared.milestone_every == 0;
    s.siegeOwner = s.siegeTicket = s.siegeReadyTick = s.lostTick = -1;
    s.hot = static_cast<int64_t>(holdout::all_objectives(s.objs.size()));
    s.sentTick = s.remnantTick = s.clearTick = -1;
    s.squadSize = k;
    s.respawnsLeft = prepared.reserve_lives;
    s.spawnPauseUntil = -1;
    s.spawnPausedTicks = 0;
    s.lastReserve = prepared.has_modifier("last-reserve");
    layout.next_entity_id = id;
}

holdout::HoldoutFrame HoldoutModule::round_frame(const ModeStepContext& context) const {
    const StepContext& tc = context.tick;
    const size_t n = prepared.nodes.size();
    holdout::HoldoutTickInput in;
    in.state = context.state;
    in.ships = &tc.seats;
    in.enemies = &tc.enemies;
    in.telegraphs = &tc.telegraphs;
    for (size_t seat = 0; seat < tc.seats.size(); ++seat) {
        in.respawned.push_back(tc.respawn_extras && tc.respawn_extras->respawned(seat));
        in.restart.push_back(set_bit(tc.restart, seat));
    }
    in.sent = sent_this_round(tc, n);
    in.tick = tc.tick;
    // The first hold flag is the input's arrival flag (ships still arriving
    // keep the opening's clock still); the second the pending reward.
    in.hold_ready = tc.input_flag != 0;
    in.hold_break = tc.reward_pending;
    in.random = &tc.random;
    in.prepared = &prepared;
    in.strikes = tc.telegraph_extras;
    in.units = &tc.enemy_data;
    return holdout::step_round(in);
}

void HoldoutModule::yard_step(ModeStepAnswer& answer, const ModeStepContext& context) const {
    const StepContext& tc = context.tick;
    holdout::HoldoutFrame frame = round_frame(context);
    answer.bolts = tc.enemy_bolts;
    yard_upkeep(*frame.state, context, frame.enemies, answer.bolts);
    const YardState& s = *frame.state;

    uint64_t hot = 0;
    for (size_t i = 0; i < s.objs.size() && i < 63; ++i)
        if (((static_cast<uint64_t>(s.hot) >> i) & 1u) && s.objs[i].hp > 0) hot |= uint64_t{1} << i;
    answer.solids = holdout::objective_solids(tc.world.solids, s.objs, hot, prepared.objective_r);

    for (const std::optional<ShipRecord>& seat : tc.seats) {
        std::optional<ShipRecord> ship = seat;
        if (ship && !ship->downed && prepared.has_core && prepared.core_r > 0 &&
            vec_length(ship->pos) <= prepared.core_r)
            ship = ship_take_damage(*ship, prepared.core_dmg_per_tick, tc.tick, "core");
        if (ship && frame.refill == 1 && !ship->downed) {
            for (const auto& [hull, hp] : prepared.hull_hp)
                if (hull == ship->hullId) {
                    ship->hp = hp;
                    break;
                }
        }
        answer.crew.push_back(std::move(ship));
    }
    answer.enemies = std::move(frame.enemies);
    answer.flags[0] = frame.restarted == 1;
    answer.flags[1] = frame.restarted == 1;
    answer.flags[2] = frame.reset == 1;
    answer.flags[3] = frame.reward == 1;
    if (frame.spawns) answer.spawn_rows = std::move(*frame.spawns);
    answer.telegraphs = std::move(frame.telegraphs);
    answer.zones = tc.zones;
    answer.cells = tc.cells;
    answer.state = std::move(frame.state);
}

void SlagworksModule::step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const {
    yard_step(answer, context);
}

std::vector<SolidRecord> SlagworksModule::predict_solids(const WorldState& world, int64_t) const {
    return holdout::place_ring_slag(world.solids, prepared.rings, prepared.steps);
}

bool SlagworksModule::fill_layout(int64_t seats, int64_t first_id, Random& random, OpeningLayout& layout) const {
    auto state = std::make_shared<SlagworksState>();
    open_holdout_state(*state, seats, first_id, layout);
    int64_t next = layout.next_entity_id;
    for (SolidRecord& chunk : number_solids(prepared.chunks, next)) {
        if (holdout::slag_solid_test(chunk)) state->slagIds.push_back(chunk.body.id);
        layout.bodies.push_back(std::move(chunk));
    }
    const int64_t count = static_cast<int64_t>(state->objs.size());
    const uint64_t hot = holdout::pick_hot_mask(count, 0, prepared.hot_live, 0, random);
    state->hot = static_cast<int64_t>(hot);
    reset_yard_focus(*state, holdout::focus_order(hot, count, random, -1));
    holdout::spawn_vessel(*state, prepared, 0, Random::range(random, 0, 3) + 1);
    layout.bodies = holdout::objective_solids(layout.bodies, state->objs, hot, prepared.objective_r);
    layout.state = std::move(state);
    layout.next_entity_id = next;
    return true;
}

ImpoundModule::ImpoundModule(std::string name_in, holdout::HoldoutPrepared prepared_in, ImpoundFields impound_in,
                             std::vector<SolidRecord> walls_in)
    : HoldoutModule(std::move(name_in), std::move(prepared_in)), impound(std::move(impound_in)),
      walls(std::move(walls_in)) {}

void ImpoundModule::step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const {
    yard_step(answer, context);
}

bool ImpoundModule::fill_layout(int64_t seats, int64_t first_id, Random& random, OpeningLayout& layout) const {
    auto state = std::make_shared<ImpoundState>();
    open_holdout_state(*state, seats, first_id, layout);
    const int64_t count = static_cast<int64_t>(state->objs.size());
    const uint64_t all = holdout::all_objectives(state->objs.size());
    uint64_t low = 0;
    for (size_t i = 0; i < state->objs.size() && i < 63; ++i)
        if (state->objs[i].y < impound.horizon.y) low |= uint64_t{1} << i;
    const uint64_t picked = holdout::pick_hot_mask(count, 0, prepared.hot_live, 0, random);
    const uint64_t hot = holdout::balance_hot(picked, all, low, all & ~low, random);
    state->hot = static_cast<int64_t>(hot);
    reset_yard_focus(*state, holdout::focus_order(hot, count, random, -1));
    holdout::spawn_vessel(*state, prepared, 0, Random::range(random, 0, 3) + 1);
    layout.bodies = holdout::objective_solids(layout.bodies, state->objs, hot, prepared.objective_r);
    int64_t next = layout.next_entity_id;
    for (SolidRecord& wall : number_solids(walls, next)) layout.bodies.push_back(std::move(wall));
    layout.state = std::move(state);
    layout.next_entity_id = next;
    return true;
}

void BeaconModule::step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const {
    const StepContext& tc = context.tick;
    if (!dynamic_cast<const beacon_rows::BeaconState*>(context.state.get())) fatal("Last Beacon step on a non-Beacon state");
    holdout::HoldoutFrame frame = round_frame(context);
    std::shared_ptr<EncounterState> cloned = frame.state->clone();
    auto* S = dynamic_cast<beacon_rows::BeaconState*>(cloned.get());
    if (!S) fatal("Last Beacon phase lost the Beacon state");
    std::vector<BoltRecord> bolts = tc.enemy_bolts;
    yard_upkeep(*S, context, frame.enemies, bolts);
    const holdout::BeaconPrepared& B = *rows;
    const int64_t t = tc.tick;

    // Panels: a state whose panel count differs from the content gets fresh panel solids.
    std::vector<SolidRecord> solids = tc.world.solids;
    int64_t next_id = tc.next_id;
    const bool rebuilt = S->panelIds.size() != B.panels.size();
    if (rebuilt) {
        std::erase_if(solids, [&](const SolidRecord& solid) {
            return std::find(S->panelIds.begin(), S->panelIds.end(), solid.body.id) != S->panelIds.end();
        });
        S->panelIds.clear();
        S->panelAngles.clear();
        for (const holdout::BeaconPanel& panel : B.panels) {
            const int64_t id = next_id;
            next_id = wrap_add(next_id, 1);
            S->panelIds.push_back(id);
            S->panelAngles.push_back(panel.angle);
            solids.push_back(holdout::panel_solid(panel, id, panel.angle));
        }
    }
    std::vector<int64_t> angles;
    for (size_t i = 0; i < S->panelAngles.size(); ++i) {
        if (i >= B.panels.size()) fatal("Last Beacon panel angle without a prepared panel");
        angles.push_back(angle_wrap(wrap_add(B.panels[i].step, S->panelAngles[i])));
    }
    std::vector<PlacedShape> blockers;
    std::vector<SolidRecord> moved;
    for (const SolidRecord& solid : solids) {
        const auto it = std::find(S->panelIds.begin(), S->panelIds.end(), solid.body.id);
        const size_t i = static_cast<size_t>(it - S->panelIds.begin());
        if (it == S->panelIds.end() || i >= angles.size()) {
            moved.push_back(solid);
            continue;
        }
        SolidRecord m = holdout::panel_solid_moved(solid, B.panels[i], angles[i]);
        for (PlacedShape& p : place_shapes(m.body.pos, m.body.facing.value_or(Vec{kFixedOne, 0}), {B.panels[i].shape}))
            blockers.push_back(std::move(p));
        moved.push_back(std::move(m));
    }
    uint64_t hot = 0;
    for (size_t i = 0; i < S->objs.size() && i < 63; ++i)
        if (((static_cast<uint64_t>(S->hot) >> i) & 1u) && S->objs[i].hp > 0) hot |= uint64_t{1} << i;
    answer.solids = holdout::objective_solids(moved, S->objs, hot, prepared.objective_r);

    for (const EnemyRecord& e : frame.enemies) {
        if (e.gone || e.kind != EnemyKind::UMBRA_REGENT) continue;
        for (PlacedShape& p : place_shapes(e.pos, e.facing, holdout::regent_blockers(e, B)))
            blockers.push_back(std::move(p));
    }

    if (S->gazes.empty()) fatal("Last Beacon state without a gaze row");
    const Gaze& g0 = S->gazes[0];
    const bool armed = S->phase == static_cast<int64_t>(HoldoutPhase::live) ||
                       S->phase == static_cast<int64_t>(HoldoutPhase::ready);
    const bool rearm = armed && (g0.state == 0 || S->gazeRound != S->round);
    GazeSweep sweep;
    const bool hold_first = tc.input_flag != 0;
    if (hold_first)
        sweep = GazeSweep{1, 0, 0};
    else if (armed && S->gazeRound != S->round)
        sweep = holdout::sweep_start(t, tc.random, B);
    else
        sweep = holdout::sweep_advance(S->gazeSweep, t, tc.random, B);
    Gaze g = g0;
    g.angVel = wrap_mul(sweep.drive, B.gaze_step);
    g.len = B.gaze_reach;
    g.half = B.gaze_half;
    g.fillTotal = B.gaze_fill;
    std::vector<Gaze> passed;
    if (armed) {
        if (rearm) {
            g.state = 1;
            g.stateFor = B.gaze_fill;
            g.stateTick = t;
        }
        passed.push_back(g);
    } else {
        g.state = 0;
        g.stateFor = B.gaze_fill;
    }
    GazeHits hits = holdout::beacon_gaze_hits(passed, tc.seats, B, t, blockers);
    if (!armed) g.ang = angle_wrap(wrap_add(g.angVel, g.ang));
    S->panelAngles = std::move(angles);
    if (armed) {
        S->gazes = std::move(hits.gazes);
        S->gazeSweep = sweep;
        S->gazeRound = S->round;
    } else {
        S->gazes = {g};
        S->gazeSweep = sweep;
    }
    if (frame.refill == 1)
        for (std::optional<ShipRecord>& ship : hits.seats)
            if (ship && !ship->downed)
                for (const auto& [hull, hp] : prepared.hull_hp)
                    if (hull == ship->hullId) {
                        ship->hp = hp;
                        break;
                    }

    answer.state = std::move(cloned);
    answer.crew = std::move(hits.seats);
    answer.enemies = std::move(frame.enemies);
    answer.zones = tc.zones;
    answer.cells = tc.cells;
    answer.bolts = std::move(bolts);
    answer.flags[0] = frame.restarted == 1;
    answer.flags[1] = frame.restarted == 1;
    answer.flags[2] = frame.reset == 1;
    answer.flags[3] = frame.reward == 1;
    if (frame.spawns) answer.spawn_rows = std::move(*frame.spawns);
    answer.telegraphs = std::move(frame.telegraphs);
    if (rebuilt) answer.next_entity_id = next_id;
}

bool BeaconModule::fill_layout(int64_t seats, int64_t first_id, Random& random, OpeningLayout& layout) const {
    auto state = std::make_shared<beacon_rows::BeaconState>();
    open_holdout_state(*state, seats, first_id, layout);
    const int64_t count = static_cast<int64_t>(state->objs.size());
    const uint64_t hot = holdout::pick_hot_mask(count, 0, prepared.hot_live, 0, random);
    int64_t g = layout.next_entity_id;
    for (const holdout::BeaconPanel& panel : rows->panels) {
        state->panelIds.push_back(g);
        state->panelAngles.push_back(panel.angle);
        layout.bodies.push_back(holdout::panel_solid(panel, g, panel.angle));
        g = wrap_add(g, 1);
    }
    SolidRecord core;
    core.body.id = g;
    core.body.pos = core_at;
    core.body.r = core_radius;
    core.body.shapes = core_shape;
    core.style = "lighthouse-core";
    layout.bodies.push_back(std::move(core));
    g = wrap_add(g, 1);
    state->hot = static_cast<int64_t>(hot);
    reset_yard_focus(*state, holdout::focus_order(hot, count, random, -1));
    Gaze gaze;
    gaze.shape = "cone";
    gaze.state = 0;
    gaze.stateFor = rows->gaze_fill;
    gaze.pos = core_at;
    gaze.ang = light_angle;
    gaze.angVel = rows->gaze_step;
    gaze.len = rows->gaze_reach;
    gaze.half = rows->gaze_half;
    gaze.fillTotal = rows->gaze_fill;
    gaze.liveTotal = 1;
    state->gazes = {gaze};
    state->gazeRound = state->round;
    state->gazeSweep = GazeSweep{1, 0, 0};
    holdout::spawn_vessel(*state, prepared, 0, Random::range(random, 0, 3) + 1);
    layout.bodies = holdout::objective_solids(layout.bodies, state->objs, hot, prepared.objective_r);
    for (const auto* points : {&cyan_points, &magenta_points}) {
        for (const Vec& p : *points) {
            FieldRecord f;
            f.body.id = g;
            g = wrap_add(g, 1);
            f.body.pos = p;
            f.body.r = emitter_radius;
            f.color = points == &cyan_points ? 1 : 2;
            f.field = "emitter";
            layout.fields.push_back(std::move(f));
        }
    }
    layout.state = std::move(state);
    layout.next_entity_id = g;
    return true;
}

ReadResult HoldoutModule::state_fits(const EncounterState& state, const SpawnerColumns& columns) const {
    const auto* s = dynamic_cast<const YardState*>(&state);
    if (!s) return refuse("not a holdout yard");
    if ((name == "slagworks") != (dynamic_cast<const SlagworksState*>(s) != nullptr) ||
        (name == "impound") != (dynamic_cast<const ImpoundState*>(s) != nullptr))
        return refuse("a state of another mode");
    const size_t n = prepared.nodes.size();
    if (s->objs.size() != prepared.objective_points.size()) return refuse("objectives differ from the content");
    if (s->site < -1 || s->site >= static_cast<int64_t>(s->objs.size())) return refuse("site past the objectives");
    if (s->plan.size() > n) return refuse("plan longer than the roster");
    if (s->spawnRows.size() != s->spawnTicks.size()) return refuse("spawn rows and ticks differ");
    for (const int64_t row : s->spawnRows)
        if (row < 0 || static_cast<size_t>(row) >= n) return refuse("spawn row outside the roster");
    BirthOverrides elite;
    elite.siegeTicket = elite.finaleCycle = elite.mark = elite.markX = elite.markY = 0;
    for (const EnemyKind kind : s->siegeQueue) {
        const size_t k = static_cast<size_t>(kind);
        const bool rows_ok = k < DirectorTable::kKindSlots && prepared.director.hp_milli_rows[k] &&
                             prepared.director.hp_milli_rows[k]->size() >= 2 && prepared.roles[k];
        if (!rows_ok || !birth_fields_fit(elite, kind)) return refuse("siege kind without its rows: ", enemy_kind_name(kind));
    }
    const auto fits = [n](const std::vector<int64_t>& column) { return column.size() == n; };
    if (!fits(columns.lastTick) || !fits(columns.liveSince) || !fits(columns.fired) || !fits(columns.port) ||
        !fits(columns.aliveWas) || !fits(columns.dropTick) ||
        !(columns.spawnRetryUntil.empty() || fits(columns.spawnRetryUntil)))
        return refuse("spawner columns differ from the roster");
    return {};
}

ReadResult BeaconModule::state_fits(const EncounterState& state, const SpawnerColumns& columns) const {
    const auto* s = dynamic_cast<const beacon_rows::BeaconState*>(&state);
    if (!s) return refuse("a state of another mode");
    if (ReadResult yard = HoldoutModule::state_fits(state, columns); !yard) return yard;
    if (s->gazes.empty()) return refuse("no gaze row");
    if (s->panelAngles.size() != s->panelIds.size()) return refuse("panel angles and ids differ");
    return {};
}

const std::vector<std::string>* holdout_publication_texts(const Module& module) {
    const auto* holdout = dynamic_cast<const HoldoutModule*>(&module);
    return holdout ? &holdout->prepared.modifiers : nullptr;
}

ReadResult holdout_state_fits(const Module& module, const EncounterState& state, const SpawnerColumns& columns) {
    const auto* holdout = dynamic_cast<const HoldoutModule*>(&module);
    if (!holdout) return {};
    return holdout->state_fits(state, columns).within("holdout state");
}

void reset_yard_focus(YardState& state, std::vector<int64_t> focus) {
    state.focus = std::move(focus);
    state.site = -1;
    state.ocKind.assign(kSeatSlots, 0);
    state.ocUntil.assign(kSeatSlots, -1);
    state.ocFrom.assign(kSeatSlots, -1);
    state.ocBurstTick.assign(kSeatSlots, -1);
    state.bloomTick = -1;
    state.bloomX = 0;
    state.bloomY = 0;
    state.vessels.clear();
}

namespace {

[[nodiscard]] std::unique_ptr<Module> refuse(std::string& error, std::string text) {
    error = std::move(text);
    return nullptr;
}

[[nodiscard]] bool read_impound(const NativeValue& module, ImpoundFields& out, std::string& error) {
    const NativeValue* prepared = find_map_field(module, "prepared");
    if (!prepared) {
        error = "module.prepared";
        return false;
    }
    if (!read_vec(*prepared, "horizon", out.horizon) || !read_integer(*prepared, "horizon_damage", out.horizon_damage)) {
        error = "impound prepared fields";
        return false;
    }
    const NativeValue* gravity = find_map_field(*prepared, "gravity");
    out.gravity = gravity ? read_gravity(*gravity) : nullptr;
    if (!out.gravity) {
        error = "impound gravity";
        return false;
    }
    return true;
}

struct BeaconOpening {
    std::shared_ptr<const holdout::BeaconPrepared> rows;
    Vec core_at;
    int64_t core_radius = 0;
    int64_t light_angle = 0;
    int64_t emitter_radius = 0;
    ShapeList core_shape;
    std::vector<Vec> cyan_points;
    std::vector<Vec> magenta_points;
};

[[nodiscard]] bool read_beacon_opening(const NativeValue& root, BeaconOpening& out, std::string& error) {
    out.rows = holdout::read_beacon_prepared(root, error);
    if (!out.rows) return false;
    const NativeValue* prepared = find_map_field(*root.find("module"), "prepared");
    const NativeValue* shape = prepared ? find_map_field(*prepared, "core_shape") : nullptr;
    const NativeValue* cyan = prepared ? find_array_field(*prepared, "cyan_points") : nullptr;
    const NativeValue* magenta = prepared ? find_array_field(*prepared, "magenta_points") : nullptr;
    if (!prepared || !read_vec(*prepared, "core_at", out.core_at) ||
        !read_integer(*prepared, "core_radius", out.core_radius) ||
        !read_integer(*prepared, "light_angle", out.light_angle) ||
        !read_integer(*prepared, "emitter_radius", out.emitter_radius) || !shape || !cyan || !magenta) {
        error = "last-beacon opening";
        return false;
    }
    NativeValue one = NativeValue::array();
    one.items.push_back(*shape);
    if (!read_shape_list(one, out.core_shape)) {
        error = "last-beacon core shape";
        return false;
    }
    if (!read_vec_items(*cyan, out.cyan_points)) {
        error = "last-beacon cyan point";
        return false;
    }
    if (!read_vec_items(*magenta, out.magenta_points)) {
        error = "last-beacon magenta point";
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Module> make_holdout_module(const NativeValue& root, std::string& error) {
    const NativeValue* module = root.find("module");
    const NativeValue* id = module ? module->find("id") : nullptr;
    if (!id || !id->is(ValueKind::STRING)) return refuse(error, "module.id");
    const std::string mode = id->str;

    std::shared_ptr<const GravityField> gravity = make_default_gravity();
    ImpoundFields impound;
    std::vector<SolidRecord> walls;
    std::vector<SolidRecord> fixed;
    BeaconOpening beacon;
    if (mode == "impound") {
        if (!read_impound(*module, impound, error)) return nullptr;
        const NativeValue* chunks = module->find("chunks");
        if (!chunks || !read_solid_list(*chunks, walls)) return refuse(error, "impound walls");
        gravity = impound.gravity;
    } else if (mode == "slagworks") {
        if (const NativeValue* solids = module->find("fixed_solids"))
            if (!read_fixed_solids(solids, fixed)) return refuse(error, "invalid Slagworks enclosure");
    } else if (mode == "last-beacon") {
        if (!read_beacon_opening(root, beacon, error)) return nullptr;
    } else {
        return refuse(error, "no native module for " + mode);
    }

    holdout::HoldoutPrepared prepared;
    std::string reason;
    if (!holdout::read_prepared(root, prepared, reason)) return refuse(error, "holdout::read_prepared: " + reason);
    // The yard takes the shared id as its state id: it must be the mode's, or
    // a stored state could never be read back.
    if (prepared.id != mode) return refuse(error, "holdout::read_prepared: id/finale_kind");
    OverchargeTunables overcharge;
    if (!read_overcharge_tunables(root, overcharge)) return refuse(error, "holdout::read_overcharge");
    auto flight = std::make_shared<FlightUnits>();
    if (!pilot::read_flight(root, *flight)) return refuse(error, "pilot::read_flight");

    std::shared_ptr<const CurrentField> current =
        mode == "slagworks" ? std::shared_ptr<const CurrentField>(make_whirlpool_current(
                                  Vec{0, 0}, prepared.flow, prepared.eye_r, prepared.ramp_r, prepared.pool_r,
                                  prepared.fade_r))
                            : std::shared_ptr<const CurrentField>(make_still_current());
    std::unique_ptr<HoldoutModule> built;
    if (mode == "impound") {
        built = std::make_unique<ImpoundModule>(mode, std::move(prepared), std::move(impound), std::move(walls));
    } else if (mode == "last-beacon") {
        auto b = std::make_unique<BeaconModule>(mode, std::move(prepared));
        b->rows = std::move(beacon.rows);
        b->core_at = beacon.core_at;
        b->core_radius = beacon.core_radius;
        b->light_angle = beacon.light_angle;
        b->emitter_radius = beacon.emitter_radius;
        b->core_shape = std::move(beacon.core_shape);
        b->cyan_points = std::move(beacon.cyan_points);
        b->magenta_points = std::move(beacon.magenta_points);
        built = std::move(b);
    } else
        built = std::make_unique<SlagworksModule>(mode, std::move(prepared));
    built->overcharge = overcharge;
    built->flight = std::move(flight);
    built->current_field = std::move(current);
    built->gravity_field = gravity;
    built->fixed = std::move(fixed);
    built->wells = wells_of(*gravity);
    return built;
}

} // namespace hv::tick
