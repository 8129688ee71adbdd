#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "holdout/slagworks_state.h"
#include "holdout/yard_state.h"

namespace hv {
namespace {

using testv::keys;

NativeValue ints(std::initializer_list<int64_t> list) { return write_int_list(std::vector<int64_t>(list)); }

// Every field set to a distinct value, every optional present.
template <typename State>
void fill(State& s) {
    s.phase = 1;
    s.epoch = 9;
    s.phaseTick = 120;
    s.round = 4;
    s.siegeOwner = 2;
    s.siegeTicket = 3;
    s.siegeReadyTick = 500;
    s.lostTick = -1;
    s.hot = 0b101;
    s.budgetBonus = 7;
    s.besieged = 1;
    s.drained = 2;
    s.sentTick = 90;
    s.remnantTick = 91;
    s.clearTick = 92;
    s.squadSize = 5;
    s.respawnsLeft = 3;
    s.spawnPauseUntil = 0;
    s.spawnPausedTicks = 12;
    s.milestone = true;
    s.lastReserve = true;
    s.plan = {10, 11, 12};
    s.spawnRows = {0, 2};
    s.spawnTicks = {0, 60};
    ObjectiveRecord o{1, 65536, -65536, 50, 100, 20, 40, 7, 0, 8, {}};
    o.contacts.push_back({-3, 1, 2, 3, true, false});
    s.objs = {o, ObjectiveRecord{2, 0, 0, 0, 100, 0, 0, 0, 33, 0, {}}};
    s.siegeQueue = {EnemyKind::WARDEN, static_cast<EnemyKind>(0)};
    s.escorts = {{1, 2}, {}};
    s.threat = YardThreat{{4, 5}, 6, 7};
    s.completed = 3;
    s.bossWon = 0;
    s.victory = false;
    s.bossReward = true;
    s.victoryReady = std::vector<int64_t>{0, 2};
    s.focus = {1};
    s.ocKind = {3, 0};
    s.ocUntil = {600, 0};
    s.ocFrom = {300, 0};
    s.ocBurstTick = {420, -1};
    s.focusTick = 44;
    s.site = 1;
    s.bloomTick = 45;
    s.bloomX = -100;
    s.bloomY = 200;
    s.vessels = {VesselRecord{8, 65536, 0, 30, 0, 65536, 2, -1}};
}

std::shared_ptr<SlagworksState> full_slagworks() {
    auto s = std::make_shared<SlagworksState>();
    s->id = "slagworks";
    fill(*s);
    s->slagIds = {100, 101};
    return s;
}

NativeValue fresh_impound() {
    ImpoundState s;
    s.id = "impound";
    return s.write();
}

TEST(YardState, FullSlagworksWritesEveryKeyInByteOrderAndRoundTrips) {
    const NativeValue written = full_slagworks()->write();
    const std::vector<std::string> expected = {
        "besieged", "bloomTick", "bloomX", "bloomY", "bossReward", "bossWon", "budgetBonus", "clearTick",
        "completed", "drained", "epoch", "escorts", "focus", "focusTick", "hot", "id", "lastReserve",
        "lostTick", "milestone", "objs", "ocBurstTick", "ocFrom", "ocKind", "ocUntil", "phase", "phaseTick",
        "plan", "remnantTick", "respawnsLeft", "round", "sentTick", "siegeOwner", "siegeQueue",
        "siegeReadyTick", "siegeTicket", "site", "slagIds", "spawnPauseUntil", "spawnPausedTicks", "spawnRows",
        "spawnTicks", "squadSize", "threat", "vessels", "victory", "victoryReady"};
    EXPECT_EQ(keys(written), expected);
    EXPECT_EQ(keys(*written.find("threat")), (std::vector<std::string>{"attackers", "incoming", "struck"}));
    EXPECT_EQ(keys(written.find("objs")->items[0]),
              (std::vector<std::string>{"contacts", "deadTick", "hitTick", "hp", "hpMax", "id", "refillTick",
                                        "shield", "shieldMax", "x", "y"}));
    EXPECT_EQ(keys(written.find("vessels")->items[0]),
              (std::vector<std::string>{"ang", "hitTick", "hp", "id", "kind", "r", "x", "y"}));
    EXPECT_EQ(written.find("siegeQueue")->items[0].str, "warden");
    EXPECT_EQ(written.find("objs")->items[0].find("contacts")->items[0].items[4].num, 1);

    auto back = SlagworksState::read(written);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->write().equals(written));
    EXPECT_EQ(back->objs, full_slagworks()->objs);
    EXPECT_EQ(back->vessels, full_slagworks()->vessels);
    EXPECT_EQ(back->siegeQueue, full_slagworks()->siegeQueue);
    EXPECT_EQ(back->victoryReady, full_slagworks()->victoryReady);
    EXPECT_EQ(back->slagIds, (std::vector<int64_t>{100, 101}));
}

TEST(YardState, FreshStateOmitsDefaultsAndReadsThemBack) {
    const NativeValue written = fresh_impound();
    const std::vector<std::string> expected = {
        "besieged", "bloomTick", "bloomX", "bloomY", "budgetBonus", "clearTick", "drained", "escorts", "focus",
        "focusTick", "hot", "id", "lastReserve", "lostTick", "milestone", "objs", "ocBurstTick", "ocFrom",
        "ocKind", "ocUntil", "phase", "phaseTick", "plan", "remnantTick", "respawnsLeft", "round", "sentTick",
        "siegeOwner", "siegeQueue", "siegeReadyTick", "siegeTicket", "site", "spawnRows", "spawnTicks",
        "squadSize", "threat", "vessels"};
    EXPECT_EQ(keys(written), expected);
    EXPECT_EQ(written.find("focusTick")->num, -1);
    auto back = ImpoundState::read(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->spawnPauseUntil, -1);
    EXPECT_EQ(back->spawnPausedTicks, 0);
    EXPECT_FALSE(back->epoch);
    EXPECT_FALSE(back->victoryReady);
    EXPECT_FALSE(back->victory);
    EXPECT_TRUE(back->write().equals(written));
}

TEST(YardState, SetEmptyVictoryReadyIsWrittenAndReadBackAsSet) {
    ImpoundState s;
    s.id = "impound";
    s.victoryReady = std::vector<int64_t>{};
    s.spawnPauseUntil = 0;
    const NativeValue written = s.write();
    ASSERT_TRUE(written.find("victoryReady"));
    EXPECT_TRUE(written.find("victoryReady")->is(ValueKind::ARRAY));
    EXPECT_EQ(written.find("spawnPauseUntil")->num, 0);
    auto back = ImpoundState::read(written);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->victoryReady);
    EXPECT_TRUE(back->victoryReady->empty());
    EXPECT_EQ(back->spawnPauseUntil, 0);
}

// Each case changes a valid fresh impound value; `accepted` says what the reader must answer.
struct Edit {
    const char* name;
    std::function<void(NativeValue&)> change;
    bool accepted;
};

void drop(NativeValue& map, const std::string& key) {
    std::erase_if(map.fields, [&](const NativeField& f) { return f.first == key; });
}

NativeValue objective_with_contacts(size_t count, NativeValue contact) {
    NativeValue o = write_objective(ObjectiveRecord{});
    NativeValue list = NativeValue::array();
    for (size_t i = 0; i < count; ++i) list.items.push_back(contact);
    o.append_field("contacts", std::move(list));
    return o;
}

TEST(YardState, ReaderAcceptsAndRefusesByTheFieldRules) {
    const std::vector<Edit> edits = {
        {"explicit pause -1", [](NativeValue& v) { v.set("spawnPauseUntil", NativeValue::integer(-1)); }, true},
        {"explicit paused 0", [](NativeValue& v) { v.set("spawnPausedTicks", NativeValue::integer(0)); }, true},
        {"pause -2", [](NativeValue& v) { v.set("spawnPauseUntil", NativeValue::integer(-2)); }, false},
        {"paused -1", [](NativeValue& v) { v.set("spawnPausedTicks", NativeValue::integer(-1)); }, false},
        {"phase 3", [](NativeValue& v) { v.set("phase", NativeValue::integer(3)); }, true},
        {"phase 4", [](NativeValue& v) { v.set("phase", NativeValue::integer(4)); }, false},
        {"phase -1", [](NativeValue& v) { v.set("phase", NativeValue::integer(-1)); }, false},
        {"phase text", [](NativeValue& v) { v.set("phase", NativeValue::text("0")); }, false},
        {"epoch bool", [](NativeValue& v) { v.set("epoch", NativeValue::boolean(true)); }, false},
        {"row below plan",
         [](NativeValue& v) {
             v.set("plan", ints({5, 6, 7}));
             v.set("spawnRows", ints({2}));
             v.set("spawnTicks", ints({0}));
         },
         true},
        {"row past plan",
         [](NativeValue& v) {
             v.set("plan", ints({5, 6}));
             v.set("spawnRows", ints({2}));
             v.set("spawnTicks", ints({0}));
         },
         false},
        {"negative row",
         [](NativeValue& v) {
             v.set("plan", ints({5}));
             v.set("spawnRows", ints({-1}));
             v.set("spawnTicks", ints({0}));
         },
         false},
        {"negative spawn tick",
         [](NativeValue& v) {
             v.set("plan", ints({5}));
             v.set("spawnRows", ints({0}));
             v.set("spawnTicks", ints({-1}));
         },
         false},
        {"schedule lengths differ",
         [](NativeValue& v) {
             v.set("plan", ints({5}));
             v.set("spawnRows", ints({0}));
         },
         false},
        {"plan item text",
         [](NativeValue& v) {
             NativeValue p = ints({1});
             p.items.push_back(NativeValue::text("2"));
             v.set("plan", std::move(p));
         },
         false},
        {"siege kind warden",
         [](NativeValue& v) {
             NativeValue q = NativeValue::array();
             q.items.push_back(NativeValue::text("warden"));
             v.set("siegeQueue", std::move(q));
         },
         true},
        {"siege kind Warden",
         [](NativeValue& v) {
             NativeValue q = NativeValue::array();
             q.items.push_back(NativeValue::text("Warden"));
             v.set("siegeQueue", std::move(q));
         },
         false},
        {"siege kind number",
         [](NativeValue& v) {
             NativeValue q = NativeValue::array();
             q.items.push_back(NativeValue::integer(43));
             v.set("siegeQueue", std::move(q));
         },
         false},
        {"escort not array",
         [](NativeValue& v) {
             NativeValue e = NativeValue::array();
             e.items.push_back(NativeValue::integer(1));
             v.set("escorts", std::move(e));
         },
         false},
        {"escort item text",
         [](NativeValue& v) {
             NativeValue e = NativeValue::array();
             NativeValue g = ints({1});
             g.items.push_back(NativeValue::text("x"));
             e.items.push_back(std::move(g));
             v.set("escorts", std::move(e));
         },
         false},
        {"threat extra key", [](NativeValue& v) { v.find("threat")->append_field("more", NativeValue::integer(0)); },
         false},
        {"threat missing key", [](NativeValue& v) { drop(*v.find("threat"), "struck"); }, false},
        {"threat mistyped", [](NativeValue& v) { v.find("threat")->set("incoming", NativeValue::boolean(false)); },
         false},
        {"threat repeated key",
         [](NativeValue& v) { v.find("threat")->append_field("struck", NativeValue::integer(0)); }, false},
        {"eight contacts",
         [](NativeValue& v) { v.find("objs")->items.push_back(objective_with_contacts(8, ints({1, 2, 3, 4, 0, 1}))); },
         true},
        {"nine contacts",
         [](NativeValue& v) { v.find("objs")->items.push_back(objective_with_contacts(9, ints({1, 2, 3, 4, 0, 1}))); },
         false},
        {"contact of five",
         [](NativeValue& v) { v.find("objs")->items.push_back(objective_with_contacts(1, ints({1, 2, 3, 4, 0}))); },
         false},
        {"contact flag text",
         [](NativeValue& v) {
             NativeValue c = ints({1, 2, 3, 4, 0});
             c.items.push_back(NativeValue::boolean(true));
             v.find("objs")->items.push_back(objective_with_contacts(1, std::move(c)));
         },
         false},
        {"objective extra key",
         [](NativeValue& v) {
             NativeValue o = write_objective(ObjectiveRecord{});
             o.append_field("extra", NativeValue::integer(0));
             v.find("objs")->items.push_back(std::move(o));
         },
         false},
        {"objective missing hp",
         [](NativeValue& v) {
             NativeValue o = write_objective(ObjectiveRecord{});
             drop(o, "hp");
             v.find("objs")->items.push_back(std::move(o));
         },
         false},
        {"objective not map", [](NativeValue& v) { v.find("objs")->items.push_back(ints({})); }, false},
        {"vessel extra key",
         [](NativeValue& v) {
             ImpoundState s;
             s.vessels.push_back({});
             NativeValue vessel = s.write().find("vessels")->items[0];
             vessel.append_field("spin", NativeValue::integer(0));
             v.find("vessels")->items.push_back(std::move(vessel));
         },
         false},
        {"missing focus", [](NativeValue& v) { drop(v, "focus"); }, false},
        {"missing id", [](NativeValue& v) { drop(v, "id"); }, false},
        {"missing milestone", [](NativeValue& v) { drop(v, "milestone"); }, false},
        {"milestone integer", [](NativeValue& v) { v.set("milestone", NativeValue::integer(0)); }, false},
        {"victoryReady bool item",
         [](NativeValue& v) {
             NativeValue r = NativeValue::array();
             r.items.push_back(NativeValue::boolean(true));
             v.append_field("victoryReady", std::move(r));
         },
         false},
        {"foreign key", [](NativeValue& v) { v.append_field("zzz", NativeValue::integer(0)); }, false},
        {"repeated key", [](NativeValue& v) { v.append_field("round", NativeValue::integer(0)); }, false},
        {"slagIds on impound", [](NativeValue& v) { v.append_field("slagIds", ints({})); }, false},
        {"id trailing blank", [](NativeValue& v) { v.set("id", NativeValue::text("impound ")); }, false},
        {"id capital", [](NativeValue& v) { v.set("id", NativeValue::text("Impound")); }, false},
        {"id integer", [](NativeValue& v) { v.set("id", NativeValue::integer(7)); }, false},
    };
    for (const Edit& e : edits) {
        NativeValue value = fresh_impound();
        e.change(value);
        EXPECT_EQ(ImpoundState::read(value) != nullptr, e.accepted) << e.name;
    }
    EXPECT_FALSE(ImpoundState::read(NativeValue::array()));
    EXPECT_FALSE(SlagworksState::read(NativeValue::integer(0)));
}

TEST(YardState, ContactFlagsReadAsNonZeroAndSiegeNameAsKind) {
    NativeValue value = fresh_impound();
    value.find("objs")->items.push_back(objective_with_contacts(1, ints({9, 8, 7, 6, -5, 0})));
    NativeValue q = NativeValue::array();
    q.items.push_back(NativeValue::text("warden"));
    value.set("siegeQueue", std::move(q));
    auto s = ImpoundState::read(value);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->objs.size(), 1u);
    EXPECT_EQ(s->objs[0].contacts, (std::vector<ObjectiveContact>{{9, 8, 7, 6, true, false}}));
    ASSERT_EQ(s->siegeQueue.size(), 1u);
    EXPECT_EQ(static_cast<int>(s->siegeQueue[0]), 43);
    // Written back, a flag is 1 whatever non-zero it was read from.
    EXPECT_EQ(s->write().find("objs")->items[0].find("contacts")->items[0].items[4].num, 1);
}

TEST(YardState, ObjectiveCodec) {
    ObjectiveRecord bare{3, 1, 2, 10, 20, 0, 0, -1, -1, -1, {}};
    NativeValue written = write_objective(bare);
    EXPECT_FALSE(written.find("contacts"));
    ObjectiveRecord back;
    back.contacts.push_back({});  // emptied by the reader
    ASSERT_TRUE(read_objective(written, back));
    EXPECT_EQ(back, bare);

    ObjectiveRecord full = bare;
    for (int64_t i = 0; i < 8; ++i) full.contacts.push_back({i, i * 2, -i, 100 + i, i % 2 == 0, i % 3 == 0});
    ObjectiveRecord full_back;
    ASSERT_TRUE(read_objective(write_objective(full), full_back));
    EXPECT_EQ(full_back, full);
    EXPECT_EQ(write_objective(full).find("contacts")->items[1].items[4].num, 0);
    EXPECT_EQ(write_objective(full).find("contacts")->items[1].items[5].num, 0);
    EXPECT_EQ(write_objective(full).find("contacts")->items[0].items[5].num, 1);
}

TEST(YardState, PhaseWords) {
    EXPECT_STREQ(yard_phase_word(0), "LIVE");
    EXPECT_STREQ(yard_phase_word(1), "BREAK");
    EXPECT_STREQ(yard_phase_word(2), "LOST");
    EXPECT_STREQ(yard_phase_word(3), "READY");
    EXPECT_STREQ(yard_phase_word(4), "");
}

TEST(SlagworksState, SlagIdsRules) {
    SlagworksState empty;
    empty.id = "slagworks";
    const NativeValue written = empty.write();
    ASSERT_TRUE(written.find("slagIds"));
    EXPECT_TRUE(written.find("slagIds")->items.empty());
    auto back = SlagworksState::read(written);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->slagIds.empty());

    NativeValue without = written;
    drop(without, "slagIds");
    EXPECT_FALSE(SlagworksState::read(without));

    NativeValue texts = written;
    NativeValue ids = ints({1});
    ids.items.push_back(NativeValue::text("2"));
    texts.set("slagIds", std::move(ids));
    EXPECT_FALSE(SlagworksState::read(texts));

    NativeValue foreign = written;
    foreign.append_field("extra", NativeValue::integer(1));
    EXPECT_FALSE(SlagworksState::read(foreign));

    // Read directly, the slagworks reader does not look at the id.
    NativeValue other_id = written;
    other_id.set("id", NativeValue::text("impound"));
    auto read_anyway = SlagworksState::read(other_id);
    ASSERT_TRUE(read_anyway);
    EXPECT_EQ(read_anyway->id, "impound");
    // The impound reader refuses the slagworks form: one key too many.
    EXPECT_FALSE(ImpoundState::read(other_id));
}

TEST(YardState, CloneIsDeepAndOfTheSameClass) {
    auto original = full_slagworks();
    const NativeValue before = original->write();
    std::shared_ptr<EncounterState> copy = original->clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<SlagworksState>(copy));
    EXPECT_TRUE(copy->write().equals(before));

    auto& slag = static_cast<SlagworksState&>(*copy);
    slag.slagIds.push_back(999);
    slag.objs[0].contacts.clear();
    slag.vessels[0].hp = 0;
    slag.escorts[0].push_back(5);
    slag.victoryReady->push_back(1);
    slag.threat.attackers.clear();
    slag.phase = 2;
    EXPECT_TRUE(original->write().equals(before));
    EXPECT_FALSE(copy->write().equals(before));

    ImpoundState impound;
    impound.id = "impound";
    impound.plan = {1, 2};
    std::shared_ptr<EncounterState> impound_copy = impound.clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<ImpoundState>(impound_copy));
    static_cast<ImpoundState&>(*impound_copy).plan.push_back(3);
    EXPECT_EQ(impound.plan, (std::vector<int64_t>{1, 2}));
}

TEST(YardState, WritingIsDeterministic) {
    std::string first, second;
    full_slagworks()->write().write_tagged(first);
    SlagworksState::read(full_slagworks()->write())->write().write_tagged(second);
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace hv
