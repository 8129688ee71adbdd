#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "combat/collision_world.h"
#include "combat/hit_index.h"
#include "combat/hit_shapes.h"
#include "content/combat_rules.h"
#include "content/gun_units.h"
#include "records/bolt.h"
#include "records/enemy_record.h"
#include "records/solid_record.h"
#include "records/world_bodies.h"
#include "world/world_state.h"

namespace hv {
struct ArenaBounds;
struct GravityField;
struct Random;
namespace tick {
struct Prepared;
struct CombatStepContext;
}
} // namespace hv

namespace hv::combat {

struct BeamShot {
    int64_t damage = 0;  // per tick
    int64_t length = 0;  // 16.16
};

// One seat's shot of the tick, as the pilot step leaves it.
struct ShotPlan {
    GunUnits gun;
    std::shared_ptr<const BoltCards> cards;
    std::shared_ptr<const BeamShot> beam;
};
using ShotPlans = std::vector<std::optional<ShotPlan>>;

struct CargoBody {
    Vec pos;
    int64_t radius = 0;
};

// Borrowed inputs of one combat step; never changed by it. Optional members
// are null when the tick has none.
struct CombatContext {
    const tick::Prepared* prepared = nullptr;
    // The chrysalis shield radius of the tick's enemy context, when there is one.
    std::optional<int64_t> chrysalisShieldRadius;
    const ArenaBounds* bounds = nullptr;
    const GravityField* gravity = nullptr;
    const CollisionWorld* collision = nullptr;
    const std::vector<SolidRecord>* moduleSolids = nullptr;
    const ShotPlans* shotPlans = nullptr;
    bool friendly_fire = false;
    bool track_contributions = false;
    const CombatRules* rules = nullptr;
    int64_t tick = 0;
    Random* random = nullptr;
    const std::vector<CargoBody>* cargo = nullptr;
};

// Handed over by the tick; seats and enemies are taken over by the step.
struct CombatLists {
    SeatList seats;
    std::vector<EnemyRecord> enemies;
    const std::vector<SolidRecord>* solids = nullptr;
    const std::vector<BoltRecord>* bolts = nullptr;
    const std::vector<EmpRecord>* emps = nullptr;
    int64_t nextId = 0;
};

// One seat's combat figures of one tick.
struct SeatTally {
    int64_t damageDealt = 0;
    int64_t boltsFired = 0;
    int64_t boltsHit = 0;
    bool engaged = false;

    friend bool operator==(const SeatTally&, const SeatTally&) = default;
};

struct SolidDamage {
    int64_t solidId = 0;
    int64_t damage = 0;

    friend bool operator==(const SolidDamage&, const SolidDamage&) = default;
};

// Where a kept bolt stood when the tick began, for drawing its trail.
struct BoltTrail {
    int64_t boltId = 0;
    Vec start;

    friend bool operator==(const BoltTrail&, const BoltTrail&) = default;
};

// What the enemy pass hands the combat step besides its lists; carried
// through to the module step unchanged.
struct CombatStepInput {
    int64_t nextId = 0;  // the entity counter after the enemy pass
};

// What one combat step hands back to the tick.
struct CombatResult {
    std::vector<SolidDamage> solidDamage;
    std::vector<EnemyRecord> enemies;
    SeatList seats;  // also what the telegraph step strikes
    std::vector<BoltRecord> bolts;
    std::vector<EmpRecord> emps;
    std::vector<SeatTally> tallies;
    std::vector<BoltTrail> trails;
    int64_t nextId = 0;
    CombatStepInput stepInput;  // set by the tick; the step leaves it alone
};

// The working record of one step, alive for one call of run_frame.
struct CombatFrame {
    const CombatContext* context = nullptr;
    const CombatRules* rules = nullptr;
    int64_t chrysalisShieldRadius = 0;
    const UpgradeUnits* upgrades = nullptr;
    int64_t tick = 0;
    Random* random = nullptr;
    SeatList seats;
    std::vector<EnemyRecord> enemies;
    std::vector<uint8_t> touched;  // one per enemy; set when the step first changes it
    const std::vector<SolidRecord>* solids = nullptr;
    const std::vector<BoltRecord>* worldBolts = nullptr;
    const std::vector<EmpRecord>* worldEmps = nullptr;
    std::vector<HitBody> hitBodies;  // as the enemies stood after the take-over
    std::vector<BoltRecord> newBolts;
    std::vector<SeatTally> tallies;
    std::vector<int64_t> counted;  // bolt ids already counted in boltsHit
    int64_t nextId = 0;
    std::vector<BoltTrail> trails;
    std::vector<SolidDamage> solidDamage;
    EnemyGrid grid;
    std::optional<HostileDamping> hostileDamping;
    std::unique_ptr<HitIndex> hitIndex;  // built on first use
    std::vector<EmpRecord> emps;  // the next EMP list
};

// The tick's combat step. Checks the frame ("incomplete combat frame" is a
// combat failure), then runs the phases; seats and enemies of lists are taken
// over and left empty.
void run_frame(CombatResult& result, const CombatContext& context, CombatLists& lists);
// The phases in their fixed order; called by run_frame after its checks.
void step_frame(CombatResult& result, CombatFrame& frame, CombatLists& lists);

// The tick's combat context from its step context: the module's fixed solids,
// the combat grid, bounds, gravity, rules, tick and random source. shotPlans
// must outlive the context.
CombatContext combat_context_of(const tick::CombatStepContext& step, const ShotPlans& shotPlans);
// One plan per seat: a seat with a gun slot fires with that gun and the cards
// it carries; a slot with a sustained gun fires that gun's beam instead.
ShotPlans shot_plans_of(const std::vector<std::optional<GunUnits>>& gunSlots);

} // namespace hv::combat
