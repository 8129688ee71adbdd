#include "modes/collimator/collimator_module.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "base/fatal.h"
#include "geometry/ship_damage.h"
#include "content/gun_units.h"
#include "content/opening_layout.h"
#include "content/spawner_layout.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "modes/collimator/collimator_state.h"
#include "modes/collimator/laser_walls.h"
#include "module_api/spawner_step.h"
#include "phases/respawn.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/current.h"
#include "pilot/environment/gravity.h"
#include "records/field_readers.h"
#include "records/respawn_rule.h"
#include "records/shape.h"
#include "records/step_output.h"
#include "world/step_records.h"
#include "world/world_state.h"

namespace hv::collimator {

namespace {

constexpr const char* kForeignState = "Collimator module on a foreign encounter state";
// A respawned ship reappears this far along +x past the last gate it passed.
constexpr int64_t kRespawnOffset = 0xF00000;

struct CollimatorGate {
    Vec pos;
    Vec normal;
    int64_t halfWidth = 0;
};

struct CollimatorPocket {
    Vec pos;
    int64_t halfW = 0;
};

struct CollimatorRibSpin {
    int64_t periodTicks = 0;
    int64_t spin = 0;
    int64_t phase = 0;
};

struct CollimatorEmitter {
    Vec pos;
    int64_t color = 0;
};

[[nodiscard]] bool live_ship(const std::optional<ShipRecord>& seat) { return seat && !seat->downed; }

[[nodiscard]] bool in_range(int64_t index, size_t size) { return index >= 0 && static_cast<uint64_t>(index) < size; }

class CollimatorModule final : public tick::Module {
public:
    CollimatorModule() : Module("collimator") {}

    int64_t clearTicks = 0;
    int64_t exitR = 0;
    int64_t exitTicks = 0;
    int64_t gateHalfW = 0;
    int64_t laserDmgTick = 0;
    int64_t parTicks = 0;
    int64_t ribPeriodTicks = 0;
    std::vector<CollimatorGate> gates;
    std::vector<CollimatorPocket> pockets;
    Vec exit;
    std::vector<CollimatorRibSpin> ribs;
    std::vector<LaserWall> lasers;
    LaserConfig laserUnits;
    int64_t restitution = 0;
    std::vector<SpawnerNode> nodes;
    std::vector<SpawnGroup> groups;
    DirectorTable director;
    std::shared_ptr<const ArenaBounds> bounds_;
    std::shared_ptr<const CurrentField> current_;
    std::shared_ptr<const GravityField> gravity_;
    std::vector<SolidRecord> fixedSolids;  // always empty
    std::vector<tick::DamageWell> damageWells;  // always empty
    int64_t emitterRadius = 0;
    std::vector<Shape> gateShapes;
    std::vector<SolidRecord> ribBodies;
    std::vector<CollimatorEmitter> emitters;

    [[nodiscard]] bool can_interact(const WorldState&, const ShipRecord&, int64_t) const override { return false; }
    std::string anchor_mode(const EncounterState&, int64_t) const override { return "reel"; }
    ShipRecord predict_ship(const EncounterState&, const ShipRecord& after, int64_t tick) const override {
        return *ship_laser_step(after, tick);
    }
    std::vector<SolidRecord> predict_solids(const WorldState& world, int64_t tick) const override {
        return advance_solids(world.solids, tick);
    }
    std::vector<SolidRecord> moving_solids(const EncounterState&, int64_t tick) const override {
        return laser_wall_solids(lasers, laserUnits, tick);
    }
    std::shared_ptr<const ArenaBounds> bounds(const EncounterState&) const override { return bounds_; }
    std::shared_ptr<const CurrentField> current(const EncounterState&) const override { return current_; }
    std::shared_ptr<const GravityField> gravity(const EncounterState&) const override { return gravity_; }
    const std::vector<SolidRecord>& fixed_solids(const EncounterState&) const override { return fixedSolids; }
    const std::vector<tick::DamageWell>& damage_wells() const override { return damageWells; }
    [[nodiscard]] bool pre_tick_takeover(WorldState&, const std::vector<bool>&, const std::vector<bool>&,
                                         const std::vector<bool>&) const override {
        return false;
    }
    RespawnRule respawn_context(const EncounterState& state, int64_t tick, bool, int64_t delay,
                                int64_t grace) const override {
        return default_respawn_rule(state, tick, delay, grace);  // respawn always on here
    }
    [[nodiscard]] bool uses_attunement() const override { return true; }
    [[nodiscard]] bool zones_frozen() const override { return false; }
    StepOutput step_tick(const tick::StepContext& context) const override;
    SpawnResult schedule(const SpawnerColumns& columns, const EncounterState& state,
                         const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const override {
        const CollimatorState& own = state_as<CollimatorState>(state, kForeignState);
        if (own.phase != 0) return SpawnResult{columns, {}};  // nothing spawns after the finish
        return spawn_step(columns, own, enemies, tick, crowd);
    }
    std::vector<SpawnRow> finish_spawns(const EncounterState&, const std::vector<EnemyRecord>&,
                                        std::vector<SpawnRow> rows) const override {
        return rows;
    }
    [[nodiscard]] bool is_clear(const EncounterState& state) const override { return state.phase == 1; }
    [[nodiscard]] bool reward_at_leg() const override { return true; }
    std::vector<SolidBody> solid_bodies(const EncounterState&, const std::vector<SolidRecord>&) const override {
        return {};
    }
    int64_t clear_phase() const override { return 1; }
    SpawnResult opening_schedule(const SpawnerColumns& columns, const EncounterState& state,
                                 const std::vector<ZoneRecord>&, int64_t crowd) const override {
        const CollimatorState& own = state_as<CollimatorState>(state, kForeignState);
        return spawn_step(columns, own, {}, 0, crowd);
    }
    [[nodiscard]] bool fill_layout(int64_t crew_size, int64_t first_entity_id, Random& launch_random,
                                   OpeningLayout& layout) const override;

    std::optional<ShipRecord> ship_laser_step(const std::optional<ShipRecord>& ship, int64_t tick) const;
    std::vector<SolidRecord> advance_solids(const std::vector<SolidRecord>& solids, int64_t tick) const;
    SpawnResult spawn_step(const SpawnerColumns& columns, const CollimatorState& state,
                           const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const;
    Vec rib_pose(const CollimatorRibSpin& rib, int64_t tick) const {
        return spinner_direction(SpinnerRow{rib.periodTicks, rib.spin, rib.phase}, ribPeriodTicks, tick);
    }
};

std::optional<ShipRecord> CollimatorModule::ship_laser_step(const std::optional<ShipRecord>& ship,
                                                            int64_t tick) const {
    if (!ship || ship->downed) return ship;
    const auto contact = laser_wall_contact(lasers, laserUnits, tick, *ship, restitution);
    if (!contact) return ship;
    ShipRecord hit = ship_take_damage(*ship, laserDmgTick, tick, "hazard:laser");
    hit.pos = contact->first;
    hit.vel = contact->second;
    return hit;
}

std::vector<SolidRecord> CollimatorModule::advance_solids(const std::vector<SolidRecord>& solids,
                                                          int64_t tick) const {
    std::vector<SolidRecord> out = solids;
    for (SolidRecord& s : out) {
        if (solid_motion_class(s) != 2 || !s.k->rib || !in_range(*s.k->rib, ribs.size())) continue;
        s.body.facing = rib_pose(ribs[static_cast<size_t>(*s.k->rib)], wrap_add(tick, 1));
    }
    return out;
}

SpawnResult CollimatorModule::spawn_step(const SpawnerColumns& columns, const CollimatorState& state,
                                         const std::vector<EnemyRecord>& enemies, int64_t tick,
                                         int64_t crowd) const {
    tick::SpawnerFrame frame{nodes, groups, tick, crowd, director, nullptr, nullptr, nullptr};
    // Only the current pocket's groups run, from its waking until its gate opens.
    frame.live = [&state](const std::optional<holdout::SpawnOwner>& owner, int64_t count) {
        bool on = false;
        if (owner && owner->group == "pockets") {
            const int64_t k = owner->index;
            on = k >= 0 && k == state.passed && in_range(k, state.awakePockets.size()) &&
                 state.awakePockets[static_cast<size_t>(k)] && in_range(k, state.openedAt.size()) &&
                 state.openedAt[static_cast<size_t>(k)] < 0;
        }
        return std::vector<bool>(static_cast<size_t>(std::max<int64_t>(count, 0)), on);
    };
    frame.wave_quota = [](int64_t) -> int64_t { return -1; };
    return tick::step_records(frame, columns, enemies);
}

StepOutput CollimatorModule::step_tick(const tick::StepContext& context) const {
    const WorldState& world = context.world;
    if (!world.encounter) fatal(kForeignState);
    const CollimatorState& previous = state_as<CollimatorState>(*world.encounter, kForeignState);
    const int64_t tick = context.tick;
    const bool enemies_present = std::any_of(context.enemies.begin(), context.enemies.end(),
                                             [](const EnemyRecord& e) { return !e.gone; });

    auto next = std::make_shared<CollimatorState>(previous);
    CollimatorState& s = *next;
    const int64_t i = s.passed;

    // Wake the current pocket when a live ship reaches it.
    if (in_range(i, s.awakePockets.size()) && in_range(i, pockets.size())) {
        const CollimatorPocket& pocket = pockets[static_cast<size_t>(i)];
        const int64_t line = wrap_sub(pocket.pos.x, pocket.halfW);
        const bool reached = std::any_of(context.seats.begin(), context.seats.end(), [line](const auto& seat) {
            return live_ship(seat) && seat->pos.x >= line;
        });
        if (reached) s.awakePockets[static_cast<size_t>(i)] = true;
    }

    // Wave and clear. A stored state with lists shorter than the pockets
    // keeps its gate closed.
    if (in_range(i, pockets.size()) && in_range(i, s.openedAt.size()) && in_range(i, s.waveSeen.size()) &&
        s.openedAt[static_cast<size_t>(i)] < 0) {
        if (enemies_present) s.waveSeen[static_cast<size_t>(i)] = true;
        s.clearDwell = !enemies_present && s.waveSeen[static_cast<size_t>(i)] ? wrap_add(s.clearDwell, 1) : 0;
        if (s.clearDwell >= clearTicks) s.openedAt[static_cast<size_t>(i)] = tick;
    }

    // Seats: the lasers, then the respawn offset past the last passed gate.
    SeatList crew;
    crew.reserve(context.seats.size());
    for (size_t seat = 0; seat < context.seats.size(); ++seat) {
        std::optional<ShipRecord> ship = ship_laser_step(context.seats[seat], tick);
        const bool respawned = context.respawn_extras && context.respawn_extras->respawned(seat);
        if (ship && respawned && s.passed > 0 && !gates.empty()) {
            const int64_t k = std::max<int64_t>(std::min<int64_t>(s.passed, static_cast<int64_t>(gates.size())), 1);
            ship->pos = vec_add(gates[static_cast<size_t>(k - 1)].pos, Vec{kRespawnOffset, 0});
        }
        crew.push_back(std::move(ship));
    }

    if (s.phase == 0) {
        s.runTicks = wrap_add(s.runTicks, 1);
        // Gate passage: at most one gate a tick.
        if (in_range(s.passed, gates.size()) && in_range(s.passed, s.openedAt.size()) &&
            s.openedAt[static_cast<size_t>(s.passed)] >= 0) {
            const CollimatorGate& g = gates[static_cast<size_t>(s.passed)];
            const Vec n = g.normal;
            for (size_t seat = 0; seat < crew.size(); ++seat) {
                if (seat >= world.crew.size() || !world.crew[seat] || !live_ship(crew[seat])) continue;
                if (context.respawn_extras && context.respawn_extras->respawned(seat)) continue;
                const Vec d0 = vec_sub(world.crew[seat]->pos, g.pos);
                const Vec d1 = vec_sub(crew[seat]->pos, g.pos);
                const int64_t s0 = fixed_dot(d0, n);
                if (!(s0 < 0)) continue;
                const int64_t s1 = fixed_dot(d1, n);
                if (!(s1 >= 0)) continue;
                const int64_t t = fixed_div(s0, wrap_sub(s0, s1));
                const Vec q{wrap_add(d0.x, fixed_mul(wrap_sub(d1.x, d0.x), t)),
                            wrap_add(d0.y, fixed_mul(wrap_sub(d1.y, d0.y), t))};
                const int64_t lateral = fixed_dot(q, Vec{wrap_neg(n.y), n.x});
                if (abs_u64(lateral) <= abs_u64(g.halfWidth) && g.halfWidth >= 0) {
                    s.passed = wrap_add(s.passed, 1);
                    s.clearDwell = 0;
                    break;
                }
            }
        }
        // Exit dwell after the last gate.
        if (s.passed >= static_cast<int64_t>(gates.size())) {
            const bool inside = std::any_of(crew.begin(), crew.end(), [this](const std::optional<ShipRecord>& seat) {
                return live_ship(seat) && vec_length(vec_sub(seat->pos, exit)) <= exitR;
            });
            s.exitDwell = inside ? wrap_add(s.exitDwell, 1) : 0;
            if (s.exitDwell >= exitTicks) {
                s.phase = 1;
                s.phaseTick = tick;
                s.parMargin = wrap_sub(parTicks, s.runTicks);
            }
        }
    }

    // Solids: ribs turn; apertures of open gates go.
    std::vector<SolidRecord> solids;
    for (SolidRecord& solid : advance_solids(world.solids, tick)) {
        const bool open_aperture = solid.k && solid.style && *solid.style == "collimator-aperture" && solid.k->gate &&
                                   in_range(*solid.k->gate, s.openedAt.size()) &&
                                   s.openedAt[static_cast<size_t>(*solid.k->gate)] >= 0;
        if (!open_aperture) solids.push_back(std::move(solid));
    }

    StepOutput out;
    out.finished = s.phase == 1;
    out.state = std::move(next);
    out.crew = std::move(crew);
    out.enemies = context.enemies;
    out.zones = context.zones;
    out.solids = std::move(solids);
    out.cells = context.cells;
    out.bolts = context.enemy_bolts;
    return out;
}

bool CollimatorModule::fill_layout(int64_t, int64_t first_entity_id, Random&, OpeningLayout& layout) const {
    auto state = std::make_shared<CollimatorState>();
    state->awakePockets.assign(pockets.size(), false);
    state->waveSeen.assign(pockets.size(), false);
    state->openedAt.assign(pockets.size(), -1);
    const int64_t gate_count = static_cast<int64_t>(gates.size());
    for (int64_t i = 0; i < gate_count; ++i) {
        if (!in_range(i, gateShapes.size())) fatal("Collimator gate shape");
        const Shape& shape = gateShapes[static_cast<size_t>(i)];
        SolidRecord aperture;
        aperture.body.id = wrap_add(first_entity_id, i);
        aperture.body.pos = gates[static_cast<size_t>(i)].pos;
        aperture.body.facing = Vec{65536, 0};
        aperture.body.r = shape.boundR;
        aperture.body.shapes = make_shape_list(std::vector<Shape>{shape});
        aperture.contact = 0;
        aperture.blocks = 3;
        aperture.style = "collimator-aperture";
        aperture.k = SolidExtras{};
        aperture.k->gate = i;
        layout.bodies.push_back(std::move(aperture));
    }
    const size_t rib_count = std::min(ribs.size(), ribBodies.size());
    for (size_t i = 0; i < rib_count; ++i) {
        SolidRecord rib = ribBodies[i];
        rib.body.id = wrap_add(wrap_add(first_entity_id, gate_count), static_cast<int64_t>(i));
        rib.body.facing = rib_pose(ribs[i], 0);
        layout.bodies.push_back(std::move(rib));
    }
    int64_t next_id = wrap_add(wrap_add(first_entity_id, gate_count), static_cast<int64_t>(rib_count));
    for (const CollimatorEmitter& emitter : emitters) {
        FieldRecord field;
        field.body.id = next_id;
        field.body.pos = emitter.pos;
        field.body.r = emitterRadius;
        field.color = emitter.color;
        field.field = "emitter";
        layout.fields.push_back(std::move(field));
        next_id = wrap_add(next_id, 1);
    }
    layout.state = std::move(state);
    layout.next_entity_id = next_id;
    return true;
}

const CollimatorModule& own_module(const tick::Module& module) {
    // The class is final: comparing the type is the cast's test without its search.
    if (typeid(module) != typeid(CollimatorModule)) fatal("Collimator routine on a foreign module");
    return static_cast<const CollimatorModule&>(module);
}

// Content readers of the module's records; extra keys are ignored.
[[nodiscard]] bool read_gate(const NativeValue& v, CollimatorGate& out) {
    return v.is(ValueKind::MAP) && read_vec(v, "pos", out.pos) &&
           read_vec(v, "normal", out.normal) && read_integer(v, "halfWidth", out.halfWidth);
}

[[nodiscard]] bool read_pocket(const NativeValue& v, CollimatorPocket& out) {
    return v.is(ValueKind::MAP) && read_vec(v, "pos", out.pos) && read_integer(v, "halfW", out.halfW);
}

[[nodiscard]] bool read_rib(const NativeValue& v, CollimatorRibSpin& out) {
    return v.is(ValueKind::MAP) && read_integer(v, "periodTicks", out.periodTicks) &&
           read_integer(v, "spin", out.spin) && read_integer(v, "phase", out.phase);
}

[[nodiscard]] bool build(const NativeValue& root, CollimatorModule& m, std::string& error) {
    const NativeValue* module = find_field(root, "module", ValueKind::MAP);
    if (!module) return error = "collimator module", false;

    const NativeValue* data = find_field(*module, "data", ValueKind::MAP);
    const NativeValue* units = data ? find_field(*data, "units", ValueKind::MAP) : nullptr;
    if (!units || !read_integer(*units, "CLEAR_TICKS", m.clearTicks) ||
        !read_integer(*units, "EXIT_R", m.exitR) || !read_integer(*units, "EXIT_TICKS", m.exitTicks) ||
        !read_integer(*units, "GATE_HALF_W", m.gateHalfW) ||
        !read_integer(*units, "LASER_DMG_TICK", m.laserDmgTick) ||
        !read_integer(*units, "PAR_TICKS", m.parTicks) ||
        !read_integer(*units, "RIB_PERIOD_TICKS", m.ribPeriodTicks))
        return error = "collimator units", false;

    const NativeValue* geometry = find_field(*data, "geometry", ValueKind::MAP);
    const NativeValue* gates = geometry ? find_field(*geometry, "gates", ValueKind::ARRAY) : nullptr;
    const NativeValue* pockets = geometry ? find_field(*geometry, "pockets", ValueKind::ARRAY) : nullptr;
    const NativeValue* ribs = geometry ? find_field(*geometry, "ribs", ValueKind::ARRAY) : nullptr;
    const NativeValue* lasers = geometry ? find_field(*geometry, "lasers", ValueKind::ARRAY) : nullptr;
    if (!gates || !pockets || !ribs || !lasers || !read_vec(*geometry, "exit", m.exit) ||
        !read_laser_walls(*lasers, m.lasers))
        return error = "collimator geometry", false;
    for (const NativeValue& item : gates->items) {
        CollimatorGate gate;
        if (!read_gate(item, gate)) return error = "collimator geometry", false;
        m.gates.push_back(gate);
    }
    for (const NativeValue& item : pockets->items) {
        CollimatorPocket pocket;
        if (!read_pocket(item, pocket)) return error = "collimator geometry", false;
        m.pockets.push_back(pocket);
    }
    for (const NativeValue& item : ribs->items) {
        CollimatorRibSpin rib;
        if (!read_rib(item, rib)) return error = "collimator geometry", false;
        m.ribs.push_back(rib);
    }
    if (m.gates.size() != m.pockets.size()) {
        error = "collimator geometry: " + std::to_string(m.gates.size()) + " gates for " +
                std::to_string(m.pockets.size()) + " pockets";
        return false;
    }

    const NativeValue* laser = data->find("laser");
    if (!laser || !read_laser_config(*laser, m.laserUnits) || !read_integer(*data, "restitution", m.restitution))
        return error = "collimator laser units", false;

    const NativeValue* bounds = find_field(*geometry, "bounds", ValueKind::MAP);
    if (bounds) m.bounds_ = read_bounds(*bounds);
    if (!m.bounds_) return error = "collimator bounds", false;

    const NativeValue* emitters = find_field(*geometry, "emitters", ValueKind::ARRAY);
    if (!emitters || !read_integer(*module, "emitter_radius", m.emitterRadius))
        return error = "collimator opening furniture", false;

    const NativeValue* shapes = find_field(*units, "GATE_SHAPES", ValueKind::ARRAY);
    if (!shapes) return error = "collimator gate shape", false;
    for (const NativeValue& item : shapes->items) {
        Shape shape;
        if (!read_shape(item, shape)) return error = "collimator gate shape", false;
        m.gateShapes.push_back(std::move(shape));
    }
    // Every gate needs its aperture shape: content must not reach the opening's fatal.
    if (m.gateShapes.size() < m.gates.size()) return error = "collimator gate shape", false;

    for (const NativeValue& item : ribs->items) {
        const NativeValue* body = find_field(item, "body", ValueKind::MAP);
        SolidRecord solid;
        if (!body || !read_solid_record(*body, solid)) return error = "collimator rib body", false;
        m.ribBodies.push_back(std::move(solid));
    }

    for (const NativeValue& item : emitters->items) {
        CollimatorEmitter emitter;
        if (!item.is(ValueKind::MAP) || !read_vec(item, "pos", emitter.pos) ||
            !read_integer(item, "color", emitter.color))
            return error = "collimator emitter", false;
        m.emitters.push_back(emitter);
    }

    const NativeValue* director = find_field(*module, "director", ValueKind::MAP);
    if (!director || !read_director(*director, m.director)) return error = "collimator director", false;

    const NativeValue* nodes = find_field(*module, "nodes", ValueKind::ARRAY);
    const NativeValue* groups = find_field(*module, "groups", ValueKind::ARRAY);
    if (!nodes || !groups) return error = "collimator spawner arena", false;
    for (const NativeValue& item : nodes->items) {
        SpawnerNode node;
        if (!read_spawner_node(item, node)) return error = "collimator node", false;
        m.nodes.push_back(std::move(node));
    }
    if (!read_spawn_groups(*groups, static_cast<int64_t>(m.nodes.size()), m.groups))
        return error = "collimator groups", false;
    // The spawner step looks up both director rows of every node's kind while
    // running; a missing or short row is refused here instead.
    for (const SpawnerNode& node : m.nodes) {
        const auto& step = m.director.step_rows[static_cast<size_t>(node.kind)];
        const auto& hp = m.director.hp_milli_rows[static_cast<size_t>(node.kind)];
        if (!step || step->size() < 2 || !hp || hp->size() < 2) return error = "collimator director", false;
    }

    const NativeValue* current = find_field(*module, "no_current", ValueKind::MAP);
    if (current) m.current_ = read_current(*current);
    if (!m.current_) return error = "collimator current", false;

    const NativeValue* gravity = find_field(*module, "no_gravity", ValueKind::MAP);
    if (gravity) m.gravity_ = read_gravity(*gravity);
    if (!m.gravity_ || m.gravity_->kind() != "none") return error = "collimator gravity", false;
    return true;
}

} // namespace

std::unique_ptr<tick::Module> make_collimator_module(const NativeValue& root, std::string& error) {
    auto module = std::make_unique<CollimatorModule>();
    if (!build(root, *module, error)) return nullptr;
    return module;
}

std::optional<CollimatorFacts> collimator_facts(const tick::Module& module) {
    if (typeid(module) != typeid(CollimatorModule)) return std::nullopt;
    const auto& m = static_cast<const CollimatorModule&>(module);
    CollimatorFacts facts;
    facts.parTicks = m.parTicks;
    facts.exitR = m.exitR;
    facts.gateHalfW = m.gateHalfW;
    facts.exit = m.exit;
    for (const CollimatorGate& gate : m.gates) facts.gates.push_back(gate.pos);
    return facts;
}

std::optional<ShipRecord> collimator_ship_laser_step(const tick::Module& module, const std::optional<ShipRecord>& ship,
                                                     int64_t tick) {
    return own_module(module).ship_laser_step(ship, tick);
}

std::vector<SolidRecord> collimator_advance_solids(const tick::Module& module, const std::vector<SolidRecord>& solids,
                                                   int64_t tick) {
    return own_module(module).advance_solids(solids, tick);
}

} // namespace hv::collimator
