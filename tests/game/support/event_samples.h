#pragma once

#include <memory>
#include <string>
#include <vector>

#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/event.h"
#include "records/run_reward.h"
#include "records/telegraph.h"
#include "records/ship_track.h"

namespace hv::evt {

inline std::shared_ptr<const EnemyRecord> sample_enemy(int64_t id) {
    auto e = std::make_shared<EnemyRecord>();
    e->kind = EnemyKind::LEECH;
    e->state = fresh_state(EnemyKind::LEECH, 0);
    e->id = id;
    e->hp = 120;
    e->pos = Vec{65536, -65536};
    e->facing = Vec{0, 65536};
    e->despawnCause = 1;
    e->gone = 31;
    return e;
}

inline std::shared_ptr<const TelegraphRecord> sample_telegraph() {
    auto t = std::make_shared<TelegraphRecord>();
    t->body.id = 7;
    t->body.pos = Vec{3 * 65536, 4 * 65536};
    t->body.r = 40 * 65536;
    t->fillFor = 12;
    t->fillTotal = 30;
    t->dmg = 25;
    t->flashFor = 4;
    t->triangle = std::vector<Vec>{{0, 0}, {65536, 0}, {0, 65536}};
    TelegraphNotes notes;
    notes.by = "enemy:kilnborn";
    notes.spawner = 11;
    notes.stomp = true;
    notes.damagesObjectives = false;
    t->k = notes;
    t->len = 90;
    return t;
}

inline std::shared_ptr<const ShipTrack> sample_track() {
    auto t = std::make_shared<ShipTrack>();
    t->held = true;
    t->kind = 3;
    t->gotTick = 40;
    t->nextGate = 4;
    t->laps = 1;
    t->surface = 2;
    t->hitKey = "well:3";
    return t;
}

inline std::shared_ptr<const RunReward> sample_reward() {
    auto r = std::make_shared<RunReward>();
    r->encounterId = "lighthouse-2";
    r->offers = {std::nullopt, std::vector<std::string>{}, std::vector<std::string>{"keel", "vane"}};
    r->picks = {std::nullopt, std::string("keel"), std::nullopt};
    r->rerolls = {1, 0, 2};
    r->atLeg = true;
    return r;
}

// One event of every kind, with the racing form of signature-cast as a 29th.
inline std::vector<Event> one_of_each_kind() {
    std::vector<Event> v;
    v.emplace_back(5, 0, EventKind::RACE_PHASE, 0, RacePhasePayload{1, 2, "racing"});
    v.emplace_back(5, 1, EventKind::RACE_PICKUP, 3, RaceTrackPayload{0, sample_track()});
    v.emplace_back(5, 2, EventKind::RACE_ITEM, 3, RaceTrackPayload{1, sample_track()});
    v.emplace_back(5, 3, EventKind::RACE_WALL, 3, RaceTrackPayload{2, sample_track()});
    v.emplace_back(5, 4, EventKind::RACE_RECOVER, 3, RaceTrackPayload{3, sample_track()});
    v.emplace_back(5, 5, EventKind::RACE_LAP, 3, RaceLapPayload{0, 2, 1840});
    v.emplace_back(5, 6, EventKind::RACE_FINISH, 3, RaceFinishPayload{0, 5521});
    v.emplace_back(6, 0, EventKind::ANCHOR_PICKUP, 1, EmptyPayload{});
    v.emplace_back(6, 1, EventKind::ANCHOR_CAST, 1, EmptyPayload{});
    v.emplace_back(6, 2, EventKind::ANCHOR_RELEASE, 1, EmptyPayload{});
    v.emplace_back(6, 3, EventKind::PILOT_RESPAWN, 1, EmptyPayload{});
    v.emplace_back(6, 4, EventKind::SIGNATURE_CAST, 1, SignatureSeatPayload{"lance", 0});
    v.emplace_back(6, 5, EventKind::WEAPON_FIRED, 1, WeaponFiredPayload{"herald", 1, true, false, true});
    v.emplace_back(6, 6, EventKind::ANCHOR_LATCH, 1, AnchorLatchPayload{-3, 65536 * 5 + 1, -65536 * 2});
    v.emplace_back(6, 7, EventKind::ANCHOR_REEL, 1, AnchorReelPayload{65536 * 12});
    v.emplace_back(6, 8, EventKind::PILOT_DOWNED, 1, PilotDownedPayload{"enemy:burr"});
    v.emplace_back(7, 0, EventKind::RAID_LEG_ENTERED, -1, RaidLegPayload{"run-9", 2, "ashfall"});
    v.emplace_back(7, 1, EventKind::TRANSITION_ENTERED, 44, TransitionPayload{"furnace"});
    v.emplace_back(7, 2, EventKind::RAID_REWARD_OFFERED, -1, RewardOfferedPayload{"lighthouse-2", sample_reward()});
    v.emplace_back(7, 3, EventKind::RAID_REWARD_PICKED, 2, RewardPickedPayload{"lighthouse-2", "keel", 1});
    v.emplace_back(7, 4, EventKind::RAID_CLEARED, -1, RaidClearedPayload{"lighthouse-2", 3});
    v.emplace_back(8, 0, EventKind::ENEMY_BORN, 9, EnemyPayload{sample_enemy(9)});
    v.emplace_back(8, 1, EventKind::HIVE_VENT, 10, EnemyPayload{sample_enemy(10)});
    v.emplace_back(8, 2, EventKind::ENEMY_DETONATED, 11, EnemyPayload{sample_enemy(11)});
    v.emplace_back(8, 3, EventKind::ENEMY_DEPARTED, 12, EnemyDepartedPayload{sample_enemy(12), 2});
    v.emplace_back(8, 4, EventKind::EXPLOSIVE_IMPACT, 70, ImpactPayload{Vec{-65536, 3}});
    v.emplace_back(8, 5, EventKind::HAZARD_IMPACT, 7, HazardPayload{sample_telegraph()});
    v.emplace_back(8, 6, EventKind::HAZARD_BORN, 7, HazardPayload{sample_telegraph()});
    v.emplace_back(9, 0, EventKind::SIGNATURE_CAST, 2, SignatureSlotPayload{1, "herald"});
    return v;
}

// Events compare equal when their map forms do (nested records included).
inline bool same_event(const Event& a, const Event& b) {
    return a.kind() == b.kind() && a.data().index() == b.data().index() && write_event(a).equals(write_event(b));
}

} // namespace hv::evt
