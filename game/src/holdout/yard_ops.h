#pragma once

#include <cstdint>
#include <vector>

#include "holdout/yard_state.h"
#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/solid_record.h"

namespace hv {
struct Random;
}

namespace hv::holdout {

struct HoldoutPrepared;

// The yard's objective and vessel rows under the names the round rules use.
using HoldoutObjective = ObjectiveRecord;
using HoldoutVessel = VesselRecord;

// A round's plan: spawns per roster node, the single spawns (node, tick
// offset into the round's spawn window) in plan order, and the siege queue.
struct HoldoutRoundPlan {
    std::vector<int64_t> counts;
    std::vector<int64_t> rows;
    std::vector<int64_t> ticks;
    std::vector<EnemyKind> siegeQueue;
    std::vector<std::vector<int64_t>> escorts;  // always empty from the planner
};

// The role of a node's kind: 0 support, 1 specialist, 2 siege, 3 siege elite.
int64_t holdout_role_code(const HoldoutPrepared& prepared, size_t node);
// The node, then (when it pairs) every support node of its pair, in roster order.
std::vector<size_t> node_pair_group(const HoldoutPrepared& prepared, size_t node);
// Drawable at the round: a leader with weight, not an object attacker, its
// whole pair group already due.
[[nodiscard]] bool node_ready(const HoldoutPrepared& prepared, size_t node, int64_t round);
// COST, at least 1.
int64_t node_cost(const HoldoutPrepared& prepared, size_t node);
std::vector<size_t> ready_nodes(const HoldoutPrepared& prepared, int64_t code, int64_t round);
// Weighted draw, nodes of one FAMILY sharing one weight; -1 when nothing can be drawn.
int64_t pick_ready_node(const HoldoutPrepared& prepared, const std::vector<size_t>& nodes, Random& random);
int64_t spawn_window_ticks(const HoldoutPrepared& prepared, int64_t round);
int64_t role_budget(const HoldoutPrepared& prepared, int64_t code, int64_t round);
// Every role's budget spent on draws, each role's spawns spread over the
// window one to a slot; milestone elites or the finale unit queued.
HoldoutRoundPlan plan_round(const HoldoutPrepared& prepared, int64_t round, Random& random, int64_t bonus);

// Keeps a live hot site unless forced (or no longer hot); otherwise draws
// another live hot objective, keeping the old one when there is none.
void choose_site(YardState& state, Random& random, int64_t tick, bool force);
// Pins the site to the siege elite's target, or moves it when the siege
// falls behind its window.
void steer_site(YardState& state, const HoldoutPrepared& prepared, const std::vector<int64_t>& sent,
                const std::vector<EnemyRecord>& enemies, Random& random, int64_t tick);
// The objective id a siege elite aims at; -1 for a kind that is no elite.
[[nodiscard]] int64_t siege_elite_target(const EnemyRecord& enemy);
// The site while a round runs and it is a live hot objective, else -1.
[[nodiscard]] int64_t current_site(const YardState& state);
[[nodiscard]] int64_t holdout_active_ticks(const HoldoutState& state);

// Objective sets are 64-bit masks over the objective order.
[[nodiscard]] uint64_t all_objectives(size_t count);
// want of n objectives, up to keep of them drawn from old, never one
// unbroken run of three or more; objectives 0 to want - 1 after 24 tries.
uint64_t pick_hot_mask(int64_t n, uint64_t old, int64_t want, int64_t keep, Random& random);
// The live hull and shield values moved, in order, onto the hot objectives;
// the others dormant.
std::vector<ObjectiveRecord> objectives_with_hot(const std::vector<ObjectiveRecord>& objs, uint64_t mask, int64_t tick);
// The members of the set in random order, the site never first while another exists.
std::vector<int64_t> focus_order(uint64_t set, int64_t count, Random& random, int64_t site);
// The tick's hot set: re-drawn after a milestone break, capped at HOT_LIVE;
// the focus after a break and the site.
void update_hot_objectives(YardState& state, const HoldoutState& previous, const HoldoutPrepared& prepared,
                           int64_t tick, Random& random);
// One more hot objective on the other side when the set lies on one side only.
uint64_t balance_hot(uint64_t hot, uint64_t all, uint64_t low, uint64_t high, Random& random);
// One "objective" solid per hot objective, then every other solid of the list.
std::vector<SolidRecord> objective_solids(const std::vector<SolidRecord>& solids,
                                          const std::vector<ObjectiveRecord>& objs, uint64_t hot, int64_t radius);
// Whether a chunk solid is slag: it carries extras with a slag mark.
[[nodiscard]] bool slag_solid_test(const SolidRecord& solid);

// Objectives change by copy: each operation returns the changed objective.
ObjectiveRecord objective_make(int64_t id, Vec pos, int64_t hp_max, int64_t shield_max);
// The shield absorbs first; a hull at 0 stamps deadTick.
ObjectiveRecord objective_damage(const ObjectiveRecord& objective, int64_t amount, int64_t tick);
ObjectiveRecord objective_drain_shield(const ObjectiveRecord& objective, int64_t amount, int64_t tick);
ObjectiveRecord objective_add_shield(const ObjectiveRecord& objective, int64_t amount);
ObjectiveRecord objective_refill_shield(const ObjectiveRecord& objective, int64_t tick);
// Hull and shield to their maxima; a destroyed objective stays destroyed.
ObjectiveRecord objective_restore(const ObjectiveRecord& objective, int64_t tick);
// To new maxima, keeping the share of hp and shield; a live one keeps one unit of hull.
ObjectiveRecord objective_rescale(const ObjectiveRecord& objective, int64_t hp_max, int64_t shield_max);
[[nodiscard]] int64_t bit_count(int64_t mask);

} // namespace hv::holdout
