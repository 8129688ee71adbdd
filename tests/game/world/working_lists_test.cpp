#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "records/shape.h"
#include "world/handoff.h"
#include "world/working_lists.h"

namespace hv::tick {
namespace {

ShapeList shapes_logged(std::vector<std::string>& log, std::string name) {
    return ShapeList(new std::vector<Shape>(1), [&log, name](const std::vector<Shape>* p) {
        log.push_back(name);
        delete p;
    });
}

TelegraphRecord telegraph(int64_t id, ShapeList shapes) {
    TelegraphRecord t;
    t.body.id = id;
    t.body.r = 65536;
    t.body.shapes = std::move(shapes);
    t.triangle = std::vector<Vec>{{1, 2}, {3, 4}, {5, 6}};
    t.k = TelegraphNotes{};
    t.k->by = std::string("enemy:a-rather-long-kind-name-beyond-the-inline-room");
    return t;
}

TEST(WorkingLists, CopySharesSharedMembersAndDuplicatesOwnedOnes) {
    auto shared = make_shape_list(std::vector<Shape>(2));
    auto blast = std::make_shared<const BoltExplosive>();

    TelegraphList telegraphs{telegraph(1, shared)};
    BoltList bolts(1);
    bolts[0].body.shapes = shared;
    bolts[0].explosive = blast;
    bolts[0].hullId = "an-enemy-projectile-name-of-some-length";
    bolts[0].hitKeys = std::vector<int64_t>{7, 8};
    FieldList fields(1);
    fields[0].body.shapes = shared;
    fields[0].field = "emitter";
    EmpList emps(1);
    emps[0].body.shapes = shared;
    auto snapshot = std::make_shared<const TelegraphRecord>(telegraph(9, nullptr));
    EventList events{Event(3, 0, EventKind::HAZARD_BORN, 9, HazardPayload{snapshot})};
    EXPECT_EQ(shared.use_count(), 5);

    {
        const TelegraphList t2 = telegraphs;
        const BoltList b2 = bolts;
        const FieldList f2 = fields;
        const EmpList e2 = emps;
        const EventList v2 = events;
        EXPECT_EQ(t2[0].body.shapes, shared);
        EXPECT_EQ(b2[0].body.shapes, shared);
        EXPECT_EQ(b2[0].explosive, blast);
        EXPECT_EQ(f2[0].body.shapes, shared);
        EXPECT_EQ(e2[0].body.shapes, shared);
        EXPECT_EQ(v2[0].payload_if<HazardPayload>()->entity, snapshot);
        EXPECT_EQ(shared.use_count(), 9);
        // Owned members are duplicated, not shared.
        EXPECT_NE(t2[0].triangle->data(), telegraphs[0].triangle->data());
        EXPECT_NE(b2[0].hitKeys->data(), bolts[0].hitKeys->data());
        EXPECT_NE(b2[0].hullId.data(), bolts[0].hullId.data());
    }
    // Releasing the copies leaves the originals intact.
    EXPECT_EQ(shared.use_count(), 5);
    EXPECT_EQ(snapshot.use_count(), 2);
    EXPECT_EQ(telegraphs[0].triangle->size(), 3u);
    EXPECT_EQ(bolts[0].hullId, "an-enemy-projectile-name-of-some-length");
}

TEST(WorkingLists, MoveEmptiesOwnedAndNullsSharedMembersOfTheSource) {
    auto shared = make_shape_list(std::vector<Shape>(1));
    TelegraphRecord source = telegraph(4, shared);
    TelegraphList list;
    list.push_back(std::move(source));
    EXPECT_EQ(list[0].body.id, 4);  // plain values are copied
    EXPECT_EQ(source.body.id, 4);
    EXPECT_EQ(source.body.shapes, nullptr);
    EXPECT_TRUE(source.triangle->empty());
    EXPECT_TRUE(source.k->by->empty());
    EXPECT_EQ(shared.use_count(), 2);

    EnemyRecord enemy;
    enemy.id = 12;
    enemy.shapes = shared;
    EnemyList enemies{enemy};
    EXPECT_EQ(enemies[0].shapes, shared);  // a copy shares the shapes
    EnemyList moved = std::move(enemies);
    EXPECT_TRUE(enemies.empty());
    EnemyRecord taken = std::move(moved[0]);
    EXPECT_EQ(moved[0].shapes, nullptr);
    EXPECT_EQ(taken.shapes, shared);
}

TEST(WorkingLists, AppendCopiesAppendsAtTheEndInOrder) {
    struct Case {
        std::vector<int64_t> list, more, want;
        std::size_t first;
    };
    const Case cases[] = {
        {{1, 2}, {}, {1, 2}, 2},
        {{}, {5}, {5}, 0},
        {{1, 2}, {3, 4, 5}, {1, 2, 3, 4, 5}, 2},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> list = c.list;
        EXPECT_EQ(append_copies(list, c.more), c.first);
        EXPECT_EQ(list, c.want);
    }
}

TEST(WorkingLists, EmptyRangeAndSelfAssignmentLeaveTheListUnchanged) {
    auto shared = make_shape_list(std::vector<Shape>(1));
    TelegraphList list{telegraph(1, shared), telegraph(2, shared)};
    list.reserve(16);
    const auto* room = list.data();
    append_copies(list, TelegraphList{});
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.data(), room);

    TelegraphList& alias = list;
    list = alias;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].body.id, 2);
    EXPECT_EQ(list.data(), room);
    EXPECT_EQ(shared.use_count(), 3);
}

TEST(WorkingLists, AppendingAListToItselfDoublesIt) {
    std::vector<std::string> list{"a-text-long-enough-to-live-on-the-heap", "b"};
    EXPECT_EQ(append_copies(list, list), 2u);
    EXPECT_EQ(list, (std::vector<std::string>{"a-text-long-enough-to-live-on-the-heap", "b",
                                              "a-text-long-enough-to-live-on-the-heap", "b"}));
}

// Copies fail from the given count on.
struct Fragile {
    static int copies_left;
    int value = 0;
    explicit Fragile(int v) : value(v) {}
    Fragile(const Fragile& o) : value(o.value) {
        if (copies_left-- <= 0) throw std::runtime_error("copy");
    }
    Fragile(Fragile&&) noexcept = default;
    Fragile& operator=(const Fragile&) = default;
};
int Fragile::copies_left = 0;

TEST(WorkingLists, AFailedCopyUndoesThePartialAppend) {
    std::vector<Fragile> list;
    list.reserve(8);
    list.emplace_back(1);
    list.emplace_back(2);
    std::vector<Fragile> more;
    more.emplace_back(3);
    more.emplace_back(4);
    more.emplace_back(5);
    for (bool self : {false, true}) {
        Fragile::copies_left = 1;
        EXPECT_THROW(append_copies(list, self ? list : more), std::runtime_error);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].value, 1);
        EXPECT_EQ(list[1].value, 2);
    }
}

TEST(WorkingLists, GrowingPastTheLargestCountIsALengthErrorNamingVector) {
    TelegraphList telegraphs;
    try {
        telegraphs.reserve(telegraphs.max_size() + 1);
        FAIL() << "no length error";
    } catch (const std::length_error& e) {
        EXPECT_NE(std::string(e.what()).find("vector"), std::string::npos);
    }
    std::vector<char> bytes(8, 'x');
    try {
        bytes.insert(bytes.end(), bytes.max_size(), 'y');
        FAIL() << "no length error";
    } catch (const std::length_error& e) {
        EXPECT_NE(std::string(e.what()).find("vector"), std::string::npos);
    }
    EXPECT_EQ(bytes.size(), 8u);
}

TEST(WorkingLists, GrowthDoublesOrTakesTheRequiredCountAndKeepsOrder) {
    SpawnRows rows;
    rows.reserve(4);
    auto row_at = [](int64_t x) {
        SpawnRow row;
        row.pos = {x, 0};
        return row;
    };
    for (int64_t i = 0; i < 4; ++i) rows.push_back(row_at(i));
    rows.push_back(row_at(4));
    EXPECT_EQ(rows.capacity(), 8u);
    for (int64_t i = 0; i < 5; ++i) EXPECT_EQ(rows[i].pos.x, i);

    EnemyList enemies(4);
    enemies.shrink_to_fit();
    EnemyList more(10);
    append_copies(enemies, more);
    EXPECT_EQ(enemies.capacity(), 14u);
}

TEST(WorkingLists, SeatsAndGunSlotsKeepOneEntryPerSeat) {
    SeatList seats;
    GunSlots slots;
    ShipRecord ship;
    ship.id = 31;
    GunUnits gun;
    gun.DMG = 9;
    gun.PELLET_BASE = {1, 2};
    append_seat(seats, slots, ship, gun);
    append_empty_seat(seats, slots);
    append_seat(seats, slots, ship, std::nullopt);
    ASSERT_EQ(seats.size(), 3u);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(seats[0]->id, 31);
    EXPECT_EQ(slots[0], gun);
    EXPECT_FALSE(seats[1].has_value());
    EXPECT_FALSE(slots[1].has_value());
    EXPECT_TRUE(seats[2].has_value());
    EXPECT_FALSE(slots[2].has_value());

    // A copy of a range of seats.
    const SeatList tail(seats.begin() + 1, seats.end());
    EXPECT_EQ(tail.size(), 2u);
    EXPECT_FALSE(tail[0].has_value());
}

TEST(Handoff, HoldsTheMovedListsUntilItsLastHolderGoes) {
    std::vector<std::string> log;
    WorldState world;
    world.nextEntityId = 77;
    world.telegraphs.push_back(telegraph(1, shapes_logged(log, "world")));
    EnemyList enemies(1);
    enemies[0].id = 5;
    enemies[0].shapes = shapes_logged(log, "enemies");
    TelegraphList telegraphs{telegraph(2, shapes_logged(log, "telegraphs"))};

    std::shared_ptr<const Handoff> first = make_handoff(std::move(world), std::move(enemies), std::move(telegraphs));
    EXPECT_TRUE(world.telegraphs.empty());
    EXPECT_TRUE(enemies.empty());
    EXPECT_TRUE(telegraphs.empty());
    EXPECT_EQ(first->world.nextEntityId, 77);
    ASSERT_EQ(first->enemies.size(), 1u);
    EXPECT_EQ(first->enemies[0].id, 5);
    ASSERT_EQ(first->telegraphs.size(), 1u);
    EXPECT_EQ(first->telegraphs[0].body.id, 2);

    std::shared_ptr<const Handoff> second = first;
    first.reset();
    EXPECT_TRUE(log.empty());
    second.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"telegraphs", "enemies", "world"}));
}

} // namespace
} // namespace hv::tick
