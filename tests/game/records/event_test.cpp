#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/support/event_samples.h"

namespace hv {
namespace {

using namespace evt;

// One payload of every alternative, in tag order, with every snapshot set.
std::vector<EventPayload> one_of_each_payload() {
    return {EmptyPayload{},
            SignatureSeatPayload{"lance", 0},
            SignatureSlotPayload{1, "herald"},
            WeaponFiredPayload{"herald", 1, true, true, false},
            AnchorLatchPayload{1, 2, 3},
            AnchorReelPayload{4},
            PilotDownedPayload{"enemy:burr"},
            RaidLegPayload{"run-1", 0, "ashfall"},
            TransitionPayload{"furnace"},
            RewardOfferedPayload{"ashfall", sample_reward()},
            RewardPickedPayload{"ashfall", "keel", 1},
            RaidClearedPayload{"ashfall", 2},
            EnemyPayload{sample_enemy(3)},
            EnemyDepartedPayload{sample_enemy(4), 1},
            ImpactPayload{Vec{5, 6}},
            HazardPayload{sample_telegraph()},
            RacePhasePayload{0, 1, "racing"},
            RaceTrackPayload{0, sample_track()},
            RaceLapPayload{0, 1, 2},
            RaceFinishPayload{0, 3}};
}

// The alternatives each kind accepts, by tag.
std::vector<size_t> accepted(EventKind kind) {
    switch (static_cast<int>(kind)) {
    case 0: return {16};
    case 1: case 2: case 3: case 4: return {17};
    case 5: return {18};
    case 6: return {19};
    case 7: case 8: case 9: case 10: return {0};
    case 11: return {1, 2};
    case 21: case 22: case 23: return {12};
    case 24: return {13};
    case 25: return {14};
    case 26: case 27: return {15};
    default: return {static_cast<size_t>(static_cast<int>(kind) - 9)};  // 12..20 take 3..11
    }
}

TEST(Event, KindPayloadMatrix) {
    const std::vector<EventPayload> payloads = one_of_each_payload();
    ASSERT_EQ(payloads.size(), std::variant_size_v<EventPayload>);
    for (int code = 0; code < 256; ++code) {
        const auto kind = static_cast<EventKind>(code);
        const std::vector<size_t> ok = code < kEventKindCount ? accepted(kind) : std::vector<size_t>{};
        for (size_t tag = 0; tag < payloads.size(); ++tag) {
            ASSERT_EQ(payloads[tag].index(), tag);
            const bool expected = std::find(ok.begin(), ok.end(), tag) != ok.end();
            EXPECT_EQ(payload_matches_kind(kind, payloads[tag]), expected) << "kind " << code << " tag " << tag;
        }
    }
}

TEST(Event, NullSnapshotsNeverMatch) {
    const struct {
        EventKind kind;
        EventPayload data;
    } cases[] = {
        {EventKind::RACE_PICKUP, RaceTrackPayload{}},     {EventKind::RACE_ITEM, RaceTrackPayload{}},
        {EventKind::RACE_WALL, RaceTrackPayload{}},       {EventKind::RACE_RECOVER, RaceTrackPayload{}},
        {EventKind::RAID_REWARD_OFFERED, RewardOfferedPayload{}},
        {EventKind::ENEMY_BORN, EnemyPayload{}},          {EventKind::HIVE_VENT, EnemyPayload{}},
        {EventKind::ENEMY_DETONATED, EnemyPayload{}},     {EventKind::ENEMY_DEPARTED, EnemyDepartedPayload{}},
        {EventKind::HAZARD_IMPACT, HazardPayload{}},      {EventKind::HAZARD_BORN, HazardPayload{}},
    };
    for (const auto& c : cases) EXPECT_FALSE(payload_matches_kind(c.kind, c.data)) << event_kind_name(c.kind);
}

TEST(Event, ConstructionKeepsTheFields) {
    const Event e(17, 3, EventKind::ANCHOR_REEL, 42, AnchorReelPayload{65536});
    EXPECT_EQ(e.tick(), 17);
    EXPECT_EQ(e.ordinal(), 3);
    EXPECT_EQ(e.entity(), 42);
    EXPECT_EQ(e.kind(), EventKind::ANCHOR_REEL);
    ASSERT_NE(e.payload_if<AnchorReelPayload>(), nullptr);
    EXPECT_EQ(e.payload_if<AnchorReelPayload>()->length, 65536);
    EXPECT_EQ(e.payload_if<EmptyPayload>(), nullptr);

    const Event placeholder;
    EXPECT_TRUE(payload_matches_kind(placeholder.kind(), placeholder.data()));
    EXPECT_EQ(placeholder.entity(), -1);
}

using EventDeathTest = ::testing::Test;

TEST_F(EventDeathTest, MismatchedPayloadsStopTheSimulation) {
    const char* message = "HV FATAL event: kind must match its complete payload";
    EXPECT_DEATH(Event(1, 0, EventKind::RACE_PICKUP, 3, RaceTrackPayload{0, nullptr}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::WEAPON_FIRED, 3, AnchorLatchPayload{1, 2, 3}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::RAID_REWARD_OFFERED, -1, RewardOfferedPayload{"x", nullptr}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::ENEMY_BORN, 9, EnemyPayload{}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::ENEMY_DEPARTED, 9, EnemyPayload{sample_enemy(9)}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::HAZARD_BORN, 7, HazardPayload{}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::SIGNATURE_CAST, 1, EmptyPayload{}), message);
    EXPECT_DEATH(Event(1, 0, EventKind::ANCHOR_CAST, 1, AnchorReelPayload{}), message);
    EXPECT_DEATH(Event(1, 0, static_cast<EventKind>(28), 1, EmptyPayload{}), message);
    EXPECT_DEATH(Event(1, 0, static_cast<EventKind>(255), 1, EmptyPayload{}), message);
}

// True when every text of the payload is empty and every snapshot null.
bool drained(const EventPayload& data) {
    return std::visit(
        [](const auto& p) {
            bool empty = true;
            const auto check_text = [&](const std::string& s) { empty = empty && s.empty(); };
            const auto check_ptr = [&](const auto& ptr) { empty = empty && ptr == nullptr; };
            if constexpr (requires { p.hull_id; }) check_text(p.hull_id);
            if constexpr (requires { p.hullId; }) check_text(p.hullId);
            if constexpr (requires { p.by; }) check_text(p.by);
            if constexpr (requires { p.run_id; }) check_text(p.run_id);
            if constexpr (requires { p.encounter_id; }) check_text(p.encounter_id);
            if constexpr (requires { p.upgrade; }) check_text(p.upgrade);
            if constexpr (requires { p.id; }) check_text(p.id);
            if constexpr (requires { p.reward; }) check_ptr(p.reward);
            if constexpr (requires { p.track; }) check_ptr(p.track);
            if constexpr (requires { p.entity; }) check_ptr(p.entity);
            return empty;
        },
        data);
}

// The snapshot a payload shares, or null.
const void* snapshot_of(const EventPayload& data) {
    return std::visit(
        [](const auto& p) -> const void* {
            if constexpr (requires { p.reward; }) return p.reward.get();
            else if constexpr (requires { p.track; }) return p.track.get();
            else if constexpr (requires { p.entity; }) return p.entity.get();
            else return nullptr;
        },
        data);
}

long snapshot_holders(const EventPayload& data) {
    return std::visit(
        [](const auto& p) -> long {
            if constexpr (requires { p.reward; }) return p.reward.use_count();
            else if constexpr (requires { p.track; }) return p.track.use_count();
            else if constexpr (requires { p.entity; }) return p.entity.use_count();
            else return 0;
        },
        data);
}

TEST(Event, CopySharesSnapshotsAndMoveDrainsTheSource) {
    for (const Event& original : one_of_each_kind()) {
        const char* name = event_kind_name(original.kind()).data();
        const bool shares = snapshot_of(original.data()) != nullptr;

        Event copy(original);
        EXPECT_TRUE(same_event(copy, original)) << name;
        EXPECT_EQ(snapshot_of(copy.data()), snapshot_of(original.data())) << name;
        if (shares) {
            EXPECT_EQ(snapshot_holders(original.data()), 2) << name;
        }

        Event moved(std::move(copy));
        EXPECT_TRUE(same_event(moved, original)) << name;
        EXPECT_TRUE(drained(copy.data())) << name;
        EXPECT_EQ(copy.tick(), original.tick()) << name;
        EXPECT_EQ(copy.kind(), original.kind()) << name;
        if (shares) {
            EXPECT_EQ(snapshot_holders(original.data()), 2) << name;
        }

        // Assignment onto another alternative and onto the same one.
        Event other(0, 0, EventKind::PILOT_DOWNED, 1, PilotDownedPayload{"a long enough text to leave the buffer"});
        other = original;
        EXPECT_TRUE(same_event(other, original)) << name;
        other = moved;
        EXPECT_TRUE(same_event(other, original)) << name;
        Event target(0, 0, EventKind::PILOT_DOWNED, 1, PilotDownedPayload{"x"});
        target = std::move(moved);
        EXPECT_TRUE(same_event(target, original)) << name;
        EXPECT_TRUE(drained(moved.data())) << name;
        if (shares) {
            EXPECT_EQ(snapshot_holders(original.data()), 3) << name;  // original, other, target
        }
    }
}

TEST(Event, ReleasingOneCopyKeepsTheSnapshot) {
    auto reward = sample_reward();
    std::weak_ptr<const RunReward> watch = reward;
    auto first = std::make_unique<Event>(7, 0, EventKind::RAID_REWARD_OFFERED, -1,
                                         RewardOfferedPayload{"lighthouse-2", std::move(reward)});
    const Event second = *first;
    first.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(second.payload_if<RewardOfferedPayload>()->reward->encounterId, "lighthouse-2");
}

TEST(Event, ListOperations) {
    const EventList all = one_of_each_kind();
    EventList list = all;
    const void* enemy = snapshot_of(list[21].data());
    EXPECT_EQ(enemy, snapshot_of(all[21].data()));

    // Replacing a list by itself and appending an empty range change nothing.
    const EventList& same = list;
    list = same;
    list.insert(list.end(), all.begin(), all.begin());
    ASSERT_EQ(list.size(), all.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(same_event(list[i], all[i]));

    // Appending keeps the events already there in place.
    list.reserve(list.size() * 2);
    const Event* first = list.data();
    list.insert(list.end(), all.begin(), all.begin() + 3);
    EXPECT_EQ(list.data(), first);
    ASSERT_EQ(list.size(), all.size() + 3);
    EXPECT_TRUE(same_event(list[all.size() + 2], all[2]));
    EXPECT_TRUE(same_event(list[0], all[0]));
}

TEST(Event, ListGrowthPastItsLimitFailsWithVector) {
    EventList list;
    try {
        list.reserve(list.max_size() + 1);
        FAIL();
    } catch (const std::length_error& e) {
        EXPECT_NE(std::string(e.what()).find("vector"), std::string::npos);
    }
    EXPECT_TRUE(list.empty());
}

struct Boom {
    operator std::string() const { throw std::runtime_error("no memory for the text"); }
};

// Throws while the variant builds the new payload in place (not before emplace runs).
struct BoomTransition {
    operator TransitionPayload() const { return TransitionPayload{Boom{}}; }
};

TEST(Event, PayloadLeftEmptyByAFailedReplacementCannotBeWritten) {
    EventPayload data = AnchorReelPayload{3};
    EXPECT_THROW(data.emplace<PilotDownedPayload>(PilotDownedPayload{Boom{}}), std::runtime_error);
    EXPECT_FALSE(data.valueless_by_exception());  // the text failed before the payload was touched
    EXPECT_THROW(data.emplace<TransitionPayload>(BoomTransition{}), std::runtime_error);
    ASSERT_TRUE(data.valueless_by_exception());
    EXPECT_THROW(write_event_payload(data), std::bad_variant_access);
    EXPECT_FALSE(payload_matches_kind(EventKind::ANCHOR_REEL, data));
}

} // namespace
} // namespace hv
