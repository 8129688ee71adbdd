// Writes the seed corpora of the simulation's fuzz targets: a few values per
// target, made by the simulation's own writers. Each seed is read back by its
// target's reader first; a refused seed fails the run.
//
//   hv_sim_fuzz_seeds <corpus folder>   (tests/data/fuzz/corpus; see tools/fuzz/make-sim-corpus.sh)

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/drydock_shell.h"
#include "content/launch_values.h"
#include "content/overcharge.h"
#include "content/opening_layout.h"
#include "content/prepared.h"
#include "content/prepared_source.h"
#include "game/support/arena_values.h"
#include "game/support/collimator_fixture.h"
#include "game/support/current_values.h"
#include "game/support/event_samples.h"
#include "game/support/panopticon_fixture.h"
#include "game/support/holdout_sample.h"
#include "game/support/prepared_tree_sample.h"
#include "holdout/slagworks_state.h"
#include "modes/collimator/collimator_state.h"
#include "modes/panopticon/panopticon_state.h"
#include "modes/encounter_state_reader.h"
#include "modes/module_factory.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/current.h"
#include "pilot/environment/fixed_solids.h"
#include "pilot/environment/gravity.h"
#include "module_api/module.h"
#include "records/birth_overrides.h"
#include "records/death_record.h"
#include "records/enemy_state_codec.h"
#include "records/kind_extras.h"
#include "records/run_state.h"
#include "records/ship_input.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "records/spawner_columns.h"
#include "records/step_output.h"
#include "records/tally_state.h"
#include "value/decimal.h"
#include "value/json.h"
#include "value/stored_tagged_text.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

class Corpus {
public:
    explicit Corpus(std::filesystem::path root) : root_(std::move(root)) {}

    void put(const std::string& target, const std::string& name, const std::string& bytes) {
        const std::filesystem::path dir = root_ / target;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // The value's stored tagged text, when `accepted` (the target reader's verdict) holds.
    void value(const std::string& target, const std::string& name, const NativeValue& v, bool accepted) {
        if (!accepted) {
            std::fprintf(stderr, "%s/%s: the reader refuses the seed\n", target.c_str(), name.c_str());
            failed_ = true;
            return;
        }
        put(target, name, to_tagged_text(v));
    }

    bool failed() const { return failed_; }

private:
    std::filesystem::path root_;
    bool failed_ = false;
};

template <typename Record, typename Read>
bool reads(const NativeValue& v, Read read) {
    Record record;
    return read(v, record);
}

NativeValue number(int64_t mantissa, int32_t exponent) { return make_number(mantissa, exponent); }

Shape square(int64_t h) {
    Shape s;
    s.verts = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    s.normals = {{0, -kOne}, {kOne, 0}, {0, kOne}, {-kOne, 0}};
    s.boundR = h * 2;
    return s;
}

ShipRecord sample_ship() {
    ShipRecord s;
    s.seat = 1;
    s.id = 12;
    s.hp = 300;
    s.shield = 150;
    s.hullId = "bastion";
    s.pos = Vec{10 * kOne, -3 * kOne};
    s.facing = Vec{kOne, 0};
    s.sigChargeTicks = {5, -1, 0};
    auto run = std::make_shared<ShipRun>();
    run->upgrades = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"ion", "aegis"});
    run->anchor = true;
    s.run = run;
    s.k.aegisHp = 0;
    s.k.breakTick = -1;
    s.downBy = "hazard:core";
    s.warpTick = 40;
    return s;
}

SolidRecord sample_solid() {
    SolidRecord s;
    s.body.id = -4;
    s.body.pos = Vec{3 * kOne, 4 * kOne};
    s.body.r = 20 * kOne;
    s.body.shapes = make_shape_list({square(10 * kOne)});
    s.contact = 1;
    s.style = "objective";
    SolidExtras k;
    k.slag = 2;
    k.drift = true;
    s.k = k;
    return s;
}

void record_seeds(Corpus& c) {
    // Ships, their runs, inputs and extras.
    const ShipRecord ship = sample_ship();
    c.value("sim_ship", "sample", write_ship(ship), reads<ShipRecord>(write_ship(ship), read_ship));
    c.value("sim_ship", "default", write_ship(ShipRecord{}), reads<ShipRecord>(write_ship(ShipRecord{}), read_ship));
    const NativeValue run = write_ship_run(*ship.run);
    c.value("sim_ship_run", "sample", run, reads<ShipRun>(run, read_ship_run));
    const NativeValue extras = write_ship_extras(ship.k);
    c.value("sim_ship_extras", "sample", extras, reads<ShipExtras>(extras, read_ship_extras));

    NativeValue stated = NativeValue::map();
    stated.append_field("turn", NativeValue::integer(-1));
    stated.append_field("thrust", NativeValue::integer(1));
    stated.append_field("boost", NativeValue::boolean(true));
    stated.append_field("aim", NativeValue::vector(Vec{kOne, -kOne}));
    stated.append_field("upgrade", NativeValue::text("ion"));
    stated.append_field("lobby", NativeValue::text("kept as an extra"));
    ShipInput input;
    if (read_ship_input(stated, input)) {
        NativeValue given;
        ship_input_given_to_native(given, input);
        c.value("sim_ship_input", "given", given, reads<ShipInput>(given, read_ship_input));
        NativeValue present;
        ship_input_present_to_native(present, input);
        c.value("sim_ship_input", "present", present, reads<ShipInput>(present, read_ship_input));
    } else {
        c.value("sim_ship_input", "given", stated, false);
    }

    // Enemies: one record and one kind state per kind.
    for (int k = 0; k < kEnemyKindCount; ++k) {
        const auto kind = static_cast<EnemyKind>(k);
        EnemyRecord e;
        e.kind = kind;
        e.state = fresh_state(kind, 0);
        e.id = 100 + k;
        e.hp = 50 + k;
        e.pos = Vec{k * kOne, -kOne};
        e.facing = Vec{0, kOne};
        const NativeValue enemy = enemy_to_native(e);
        c.value("sim_enemy", enemy_kind_name(kind), enemy, reads<EnemyRecord>(enemy, read_enemy_record));

        const NativeValue state = capture(e.common, e.state);
        EnemyCommonState common;
        EnemyStateHolder holder;
        if (!restore(kind, state, common, holder)) {
            c.value("sim_enemy_state", enemy_kind_name(kind), state, false);
            continue;
        }
        c.put("sim_enemy_state", enemy_kind_name(kind), std::string(1, static_cast<char>(k)) + to_tagged_text(state));
    }
    const std::shared_ptr<const EnemyRecord> leech = evt::sample_enemy(9);
    c.value("sim_enemy", "leech-gone", enemy_to_native(*leech),
            reads<EnemyRecord>(enemy_to_native(*leech), read_enemy_record));

    BirthOverrides birth;
    birth.visit = 2;
    birth.playerSeeking = true;
    birth.art = "moss";
    const NativeValue overrides = write_birth_overrides(birth);
    std::optional<BirthOverrides> read_back;
    c.value("sim_birth_overrides", "sample", overrides, read_birth_overrides(overrides, read_back));

    DeathRecord death;
    death.id = 31;
    death.tick = 200;
    death.cause = ENEMY_DESPAWN_KILLED;
    death.kind = EnemyKind::LEECH;
    death.pos = Vec{kOne, 2 * kOne};
    death.killer = 1;
    death.art = "moss";
    const NativeValue dead = death_record_to_native(death);
    c.value("sim_death", "sample", dead, reads<DeathRecord>(dead, read_death_record));

    // Bodies and their shapes.
    const SolidRecord solid = sample_solid();
    const NativeValue solid_value = write_solid_record(solid);
    c.value("sim_solid", "sample", solid_value, reads<SolidRecord>(solid_value, read_solid_record));
    const NativeValue solid_extras = write_solid_extras(*solid.k);
    c.value("sim_solid_extras", "sample", solid_extras, reads<SolidExtras>(solid_extras, read_solid_extras));
    CellExtras cell;
    const NativeValue cell_value = write_cell_extras(cell);
    c.value("sim_cell_extras", "default", cell_value, reads<CellExtras>(cell_value, read_cell_extras));

    Shape circle;
    circle.poly = false;
    circle.boundR = 12 * kOne;
    const NativeValue square_value = write_shape(square(kOne));
    c.value("sim_shape", "square", square_value, reads<Shape>(square_value, read_shape));
    c.value("sim_shape", "circle", write_shape(circle), reads<Shape>(write_shape(circle), read_shape));
    const NativeValue list = write_shape_list({square(kOne), circle});
    c.value("sim_shape", "list", list, reads<ShapeList>(list, [](const NativeValue& v, ShapeList& out) {
                return read_shape_list(v, out);
            }));

    const std::shared_ptr<const TelegraphRecord> telegraph = evt::sample_telegraph();
    const NativeValue telegraph_value = write_telegraph(*telegraph);
    c.value("sim_telegraph", "sample", telegraph_value, reads<TelegraphRecord>(telegraph_value, read_telegraph));
    const NativeValue notes = write_telegraph_notes(*telegraph->k);
    c.value("sim_telegraph_notes", "sample", notes, reads<TelegraphNotes>(notes, read_telegraph_notes));

    // Events: one of each kind.
    int n = 0;
    for (const Event& event : evt::one_of_each_kind()) {
        const NativeValue v = write_event(event);
        c.value("sim_event", "event-" + std::to_string(n++), v, reads<Event>(v, read_event));
    }

    // Runs, rewards, tallies, racing, spawners.
    RunState run_state;
    run_state.id = "run-9";
    run_state.index = 2;
    run_state.deadline = 900;
    run_state.reward = *evt::sample_reward();
    RunOptions options;
    options.modifiers = std::vector<std::string>{"dim", "swift"};
    options.race_hull = "lance";
    options.flags = {"hardcore"};
    run_state.options = options;
    run_state.extras.emplace_back("later", NativeValue::integer(1));
    const NativeValue run_value = RunState::write(run_state);
    c.value("sim_run_state", "sample", run_value, reads<RunState>(run_value, RunState::read));
    c.value("sim_run_state", "default", RunState::write(RunState{}),
            reads<RunState>(RunState::write(RunState{}), RunState::read));
    const NativeValue options_value = RunOptions::write(options);
    c.value("sim_run_options", "sample", options_value, reads<RunOptions>(options_value, RunOptions::read));
    const NativeValue reward = RunReward::write(*evt::sample_reward());
    c.value("sim_run_reward", "sample", reward, reads<RunReward>(reward, RunReward::read));

    tally::TallyState tallies = tally::TallyState::make();
    tallies.resize_ships(3);
    tallies.ships[1].kills = 4;
    tallies.ships[1].extras.emplace_back("later", NativeValue::boolean(true));
    tallies.legs.push_back(tally::LegTally{"ashfall", {tallies.ships[1]}, {}});
    tallies.settleFrom = 12;
    const NativeValue tally_value = tally::TallyState::write(tallies);
    c.value("sim_tally_state", "sample", tally_value, reads<tally::TallyState>(tally_value, tally::TallyState::read));
    const NativeValue track = write_ship_track(*evt::sample_track());
    c.value("sim_ship_track", "sample", track, reads<ShipTrack>(track, read_ship_track));

    SpawnerColumns columns = SpawnerColumns::make(3);
    columns.spawnRetryUntil = {0, 40, 0};
    const NativeValue columns_value = SpawnerColumns::write(columns);
    c.value("sim_spawner_columns", "sample", columns_value, reads<SpawnerColumns>(columns_value, SpawnerColumns::read));

    SpawnRow row;
    row.kind = EnemyKind::GLINT;
    row.pos = Vec{5 * kOne, 6 * kOne};
    row.exact = true;
    row.hpMilli = 1200;
    row.home = Vec{0, 0};
    row.emerge = ExactNumber{false, 15, -1};
    const NativeValue row_value = SpawnRow::write(row);
    c.value("sim_spawn_row", "sample", row_value, reads<SpawnRow>(row_value, SpawnRow::read));
    // Birth overrides only travel with a kind that has every overridden field.
    BirthOverrides seeking;
    seeking.playerSeeking = true;
    for (int k = 0; k < kEnemyKindCount; ++k) {
        if (!birth_fields_fit(seeking, static_cast<EnemyKind>(k))) continue;
        row.kind = static_cast<EnemyKind>(k);
        row.fields = seeking;
        const NativeValue with_fields = SpawnRow::write(row);
        c.value("sim_spawn_row", "fields", with_fields, reads<SpawnRow>(with_fields, SpawnRow::read));
        break;
    }

    // Encounter states.
    SlagworksState slagworks;
    slagworks.id = "slagworks";
    slagworks.round = 3;
    slagworks.slagIds = {40, 41};
    ImpoundState impound;
    impound.id = "impound";
    impound.phase = 1;
    impound.epoch = 2;
    collimator::CollimatorState collimator;
    collimator.passed = 1;
    collimator.awakePockets = {true, false};
    collimator.waveSeen = {true, false};
    collimator.openedAt = {30, -1};
    panopticon::PanopticonState panopticon;
    panopticon.phase = panopticon::kWall;
    panopticon.epoch = 1;
    panopticon.mirrorHp = {0, 12};
    panopticon.mirrorColor = {1, 2};
    panopticon.seqOrder = {3, 5};
    panopticon.seqSlots = {1, 0};
    panopticon.ringAng = {0, 4096};
    panopticon.tolled = {true, false};
    panopticon.slots = {{5, 1}, {3, 2}};
    Gaze spoke;
    spoke.shape = "bar";
    spoke.state = 2;
    spoke.stateFor = 60000;
    spoke.len = 80 * kOne;
    spoke.stateTick = 9;
    panopticon.gazes = {spoke};
    for (const EncounterState* state :
         std::initializer_list<const EncounterState*>{&slagworks, &impound, &collimator, &panopticon}) {
        const NativeValue v = state->write();
        c.value("sim_encounter_state", state->id, v, read_encounter_state(v) != nullptr);
    }
    // Opened yards: objectives, focus, seat slots and a vessel.
    for (const char* id : {"slagworks", "impound", "last-beacon"}) {
        std::string error;
        const std::unique_ptr<tick::Module> module = tick::make_holdout_module(holdout_sample::root(id), error);
        if (!module) continue;
        OpeningLayout layout;
        Random random(3);
        if (!module->fill_layout(2, 100, random, layout) || !layout.state) continue;
        const NativeValue v = layout.state->write();
        c.value("sim_encounter_state", std::string(id) + "-opened", v, read_encounter_state(v) != nullptr);
    }
}

// A value in the content source form: integers as {"$int": "<digits>"},
// fixed vectors as {"x": .., "y": ..} of those.
NativeValue source_form(const NativeValue& v) {
    switch (v.kind) {
    case ValueKind::INTEGER: {
        NativeValue m = NativeValue::map();
        m.append_field("$int", NativeValue::text(std::to_string(v.num)));
        return m;
    }
    case ValueKind::FIXED_VECTOR: {
        NativeValue m = NativeValue::map();
        m.append_field("x", source_form(NativeValue::integer(v.x)));
        m.append_field("y", source_form(NativeValue::integer(v.y)));
        return m;
    }
    case ValueKind::ARRAY: {
        NativeValue a = NativeValue::array();
        for (const NativeValue& item : v.items) a.items.push_back(source_form(item));
        return a;
    }
    case ValueKind::MAP: {
        NativeValue m = NativeValue::map();
        for (const NativeField& f : v.fields) m.append_field(f.first, source_form(f.second));
        return m;
    }
    default: return v;
    }
}

// A content document as JSON, when the strict ingress takes it back to `expected`.
void ingress_seed(Corpus& c, const std::string& name, const NativeValue& document, const NativeValue* expected) {
    const std::string json = to_json(document);
    NativeValue back;
    std::string error;
    const bool accepted = parse_json(json, back, error) && content_ingress(back, true) &&
                          (expected == nullptr || back.equals(*expected));
    if (!accepted) {
        c.value("sim_content_ingress", name, document, false);
        return;
    }
    c.put("sim_content_ingress", name, json);
}

void content_seeds(Corpus& c) {
    NativeValue units = NativeValue::map();
    units.append_field("schema", NativeValue::text(std::string(kPreparedUnitsSchema)));
    units.append_field("units", source_form(sample::operations_map()));
    units.append_field("revision", NativeValue::integer(3));  // outside the schema's members: left raw
    ingress_seed(c, "units-schema", units, nullptr);

    for (const char* id : {"slagworks", "impound", "last-beacon"}) {
        const NativeValue root = holdout_sample::root(id);
        std::string error;
        c.value("sim_module_factory", id, root, tick::make_module(root, error) != nullptr);
    }

    NativeValue drydock = sample::tree();
    for (NativeValue& run : sample::at(drydock, "starting_runs").items) sample::at(run, "upgrades").items.clear();
    const NativeValue collimator = collimator_fixture::tree();
    const NativeValue panopticon = panopticon_fixture::tree();
    for (const auto& [name, tree] : {std::pair<std::string, const NativeValue*>{"drydock", &drydock},
                                     std::pair<std::string, const NativeValue*>{"collimator", &collimator},
                                     std::pair<std::string, const NativeValue*>{"panopticon", &panopticon}}) {
        // The sample tree names a module this build has not got: only its sections are seeds.
        if (name != "drydock") {
            tick::Prepared prepared;
            std::string error;
            c.value("sim_prepared_tree", name, *tree, tick::read_prepared_tree(*tree, prepared).ok());
            c.value("sim_module_factory", name, *tree, tick::make_module(*tree, error) != nullptr);
        }
        FlightUnits flight;
        c.value("sim_flight_units", name, *tree, pilot::read_flight(*tree, flight));
        enemy::EnemyTuning tuning;
        std::string label;
        c.value("sim_enemy_tuning", name, *tree, enemy::read_enemy(*tree, tuning, label));
        ingress_seed(c, name, source_form(*tree), tree);
        combat::CombatRules rules;
        tally::TallyUnits units;
        c.value("sim_combat_rules", name, *tree, combat::read_combat(*tree, rules) && tally::read_units(*tree, units));
    }
    // The overcharge numbers of a holdout or crossfire module's data.
    NativeValue overcharge = NativeValue::map();
    int64_t n = 0;
    for (const char* key : {"OC_FORKS", "OC_FORK_STEP", "OC_PULL_MILLI", "OC_RATE_MILLI", "OC_RATCHET_DMG_MILLI",
                            "OC_RATCHET_RATE_MILLI", "OC_BEAM_CHARGE_TICKS", "OC_BEAM_PULL_MILLI",
                            "OC_BEAM_RANGE_MILLI", "OC_BURST_R", "OC_BURST_DMG", "OC_BURST_TICKS",
                            "OC_BURST_COOLDOWN_TICKS"})
        overcharge.append_field(key, NativeValue::integer(++n * 7));
    NativeValue holder = NativeValue::map();
    holder.append_field("overcharge", std::move(overcharge));
    OverchargeTunables tunables;
    c.value("sim_combat_rules", "overcharge", holder, read_overcharge_tunables(holder, tunables));
    // The optional siege blocks present: the lien block joins the regent's.
    NativeValue siege = drydock;
    sample::at(siege, "enemy.context.siege.lien") = sample::tuning_block_value(*sample::tuning_blocks().lien);
    enemy::EnemyTuning tuning;
    std::string label;
    c.value("sim_enemy_tuning", "siege", siege, enemy::read_enemy(siege, tuning, label));
}

// Launch content: solids by outline and by radius, a drydock shell's numbers.
void launch_seeds(Corpus& c) {
    std::string error;
    launch::SolidHull hull;
    const NativeValue outline = sample::parse(
        R"({"x": 10, "y": 20, "verts": [{"x": 9, "y": 19}, {"x": 11.5, "y": 19}, {"x": 11, "y": 21}]})");
    c.value("sim_launch_values", "outline", outline, launch::solidHull(outline, 1, hull, error));
    const NativeValue round = sample::parse(R"({"r": 6.5})");
    c.value("sim_launch_values", "round", round, launch::solidHull(round, 2, hull, error));
    const NativeValue shell = sample::parse(
        R"({"r": 3, "drydock": {"SHELL": {"halfW": 1000, "bottom": 900, "sideGate": 100, "southGate": 150, "cx": 0, "cy": -500}}})");
    launch::DrydockShell built;
    c.value("sim_launch_values", "shell", shell,
            launch::build_drydock_shell({1000, 900, 100, 150}, Vec{0, -500}, built, error));
}

// Arena content: bounds of every shape, a current, a gravity field, fixed solids.
void arena_seeds(Corpus& c) {
    using arena_test::map_of;
    using arena_test::units;
    using current_test::A;
    using current_test::M;
    using current_test::S;

    const std::vector<std::pair<std::string, NativeValue>> bounds = {
        {"none", map_of({{"kind", NativeValue::text("none")}})},
        {"circle", make_circle_bounds(units(1, 2), 300 * kOne)->write()},
        {"rect", map_of({{"kind", NativeValue::text("rect")}, {"max", NativeValue::vector(units(40, 30))},
                         {"min", NativeValue::vector(units(-40, -30))}})},
        {"polygon", arena_test::polygon_value(arena_test::outline({units(0, 0), units(30, 0), units(30, 30),
                                                                    units(20, 30), units(20, 10), units(10, 10),
                                                                    units(10, 30), units(0, 30)}),
                                              units(0, 0), units(30, 30))},
    };
    for (const auto& [name, v] : bounds) c.value("sim_arena_bounds", name, v, read_bounds(v) != nullptr);

    const NativeValue region = current_test::region_value({0, 0}, 30 * kOne, {kOne, 0}, kOne);
    const NativeValue eddy = current_test::damped_circle_eddy({5 * kOne, 0}, 8 * kOne, true);
    const NativeValue still = M({{"kind", S("none")}, {"flows", A({region})}, {"eddies", A({eddy})}});
    c.value("sim_arena_current", "region-eddy", still, read_current(still) != nullptr);
    const NativeValue whirl = M({{"kind", S("medium")},
                                 {"flows", A({current_test::whirlpool_value({0, 0}, kOne, 4 * kOne, 12 * kOne,
                                                                             40 * kOne, 60 * kOne)})},
                                 {"eddies", A({})}});
    c.value("sim_arena_current", "whirlpool", whirl, read_current(whirl) != nullptr);

    const NativeValue well = map_of({{"center", NativeValue::vector(units(3, 4))},
                                     {"g", NativeValue::integer(kOne / 2)},
                                     {"holdR", NativeValue::integer(10 * kOne)},
                                     {"outerR", NativeValue::integer(30 * kOne)},
                                     {"profile", NativeValue::text("linear")},
                                     {"rim", NativeValue::integer(0)},
                                     {"denom", NativeValue::integer(kOne)}});
    const NativeValue shadow = map_of({{"shape", map_of({{"kind", NativeValue::text("circle")}})},
                                       {"pos", NativeValue::vector(units(-5, 0))},
                                       {"boundR", NativeValue::integer(6 * kOne)}});
    const NativeValue gravity = map_of({{"kind", NativeValue::text("wells")},
                                        {"accClamp", NativeValue::integer(10 * kOne)},
                                        {"wells", arena_test::array_of({well})},
                                        {"shadows", arena_test::array_of({shadow})}});
    c.value("sim_arena_gravity", "linear-well", gravity, read_gravity(gravity) != nullptr);

    const NativeValue solids = arena_test::array_of(
        {map_of({{"poly", write_shape(square(kOne))}, {"c", NativeValue::vector(units(3, 4))},
                 {"r", NativeValue::integer(5 * kOne)}}),
         map_of({{"pieces", arena_test::array_of({write_shape(square(2 * kOne)), write_shape(square(kOne))})},
                 {"c", NativeValue::vector(units(-8, 1))},
                 {"r", NativeValue::integer(9 * kOne)},
                 {"contact", NativeValue::integer(1)},
                 {"style", NativeValue::text("rock")}})});
    std::vector<SolidRecord> read_solids;
    c.value("sim_fixed_solids", "two", solids, read_fixed_solids(&solids, read_solids));
}

// Plain values for the value-layer readers: every kind, nesting, escapes.
std::vector<std::pair<std::string, NativeValue>> plain_values() {
    NativeValue mixed = NativeValue::map();
    mixed.append_field("nil", NativeValue());
    mixed.append_field("yes", NativeValue::boolean(true));
    mixed.append_field("big", NativeValue::integer(INT64_MIN));
    mixed.append_field("tenth", number(-15, -1));
    mixed.append_field("huge", number(7, 300));
    mixed.append_field("text", NativeValue::text(std::string("tab\tquote\"nul\0vt\x0b\xc3\xa9", 18)));
    NativeValue vector;
    vector.kind = ValueKind::VECTOR;
    vector.items = {NativeValue::integer(3), number(25, -2)};
    mixed.append_field("v2", std::move(vector));
    mixed.append_field("fxv", NativeValue::vector(Vec{-kOne, 7}));
    NativeValue nested = NativeValue::array();
    nested.items.push_back(NativeValue::array());
    nested.items.push_back(NativeValue::map());
    nested.items.push_back(mixed);
    mixed.append_field("a", std::move(nested));
    mixed.append_field("", NativeValue::text(""));

    std::vector<std::pair<std::string, NativeValue>> out;
    out.emplace_back("mixed", mixed);
    out.emplace_back("event", write_event(evt::one_of_each_kind()[21]));
    out.emplace_back("ship", write_ship(sample_ship()));
    out.emplace_back("integer", NativeValue::integer(42));
    out.emplace_back("text", NativeValue::text("\xf0\x9f\x9a\x80 \\u"));
    return out;
}

void value_seeds(Corpus& c) {
    for (const auto& [name, v] : plain_values()) {
        // JSON has no fixed vectors or two-item vectors: what it writes reads back plainly.
        const std::string json = to_json(v);
        NativeValue json_back;
        std::string error;
        if (parse_json(json, json_back, error)) {
            c.put("sim_json", name, json);
        } else {
            std::fprintf(stderr, "sim_json/%s: %s\n", name.c_str(), error.c_str());
            c.value("sim_json", name, v, false);
        }
        const std::string stored = to_tagged_text(v);
        NativeValue tree;
        c.value("sim_tagged_text", name, v, parse_json(stored, tree, error) && tagged_from_value(tree, nullptr));
        NativeValue back;
        c.value("sim_stored_tagged_text", name, v, parse_tagged_text(stored, back));
        std::string canonical;
        v.write_tagged(canonical);
        if (parse_tagged_text(canonical, back)) {
            c.put("sim_stored_tagged_text", name + "-canonical", canonical);
        } else {
            c.value("sim_stored_tagged_text", name + "-canonical", v, false);
        }
    }
    int n = 0;
    for (const NativeValue& v : {NativeValue::integer(0), NativeValue::integer(INT64_MAX), NativeValue::integer(-7),
                                 number(5, -1), number(-123456789012345678, -18), number(1, -400), number(9, 400),
                                 number(314159, -5)}) {
        c.put("sim_decimal", "number-" + std::to_string(n++), decimal_to_string(v));
    }
    // The lenient forms are typed by people, not written by the simulation.
    for (const char* loose : {"+1.5", ".5", "5.", "-.25e+3"}) c.put("sim_decimal", "loose-" + std::to_string(n++), loose);
}

} // namespace
} // namespace hv

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    hv::Corpus corpus(argv[1]);
    hv::record_seeds(corpus);
    hv::content_seeds(corpus);
    hv::launch_seeds(corpus);
    hv::arena_seeds(corpus);
    hv::value_seeds(corpus);
    return corpus.failed() ? 1 : 0;
}
