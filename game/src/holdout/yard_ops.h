#pragma once

#include <cstdint>
#include <vector>

#include "holdout/yard_state.h"
#include "records/solid_record.h"

namespace hv {
struct Random;
}

namespace hv::holdout {

struct HoldoutPrepared;

// The round plan: per roster row the units to send, and the schedule of
// single sends (row, live tick) that the spawn schedule releases.
struct RoundPlan {
    std::vector<int64_t> plan;
    std::vector<int64_t> spawnRows;
    std::vector<int64_t> spawnTicks;
    std::vector<EnemyKind> siegeQueue;
    std::vector<std::vector<int64_t>> escorts;
};

// The role class of a roster row: 0 support, 1 specialist, 2 siege, 3 siege elite.
int64_t holdout_row_role(const HoldoutPrepared& prepared, size_t row);
// COST, at least 1.
int64_t holdout_row_cost(const HoldoutPrepared& prepared, size_t row);
// Rows of the role that may be bought within the budget.
std::vector<size_t> holdout_role_candidates(const HoldoutPrepared& prepared, int64_t role, int64_t budget);
// Weighted by FAMILY groups; -1 when nothing can be picked.
int64_t holdout_weighted_pick(const HoldoutPrepared& prepared, const std::vector<size_t>& rows, Random& random);

// The support budget of the round spent on weighted picks, sends spread by
// the round's spawn interval; the finale kind is queued on finale rounds.
RoundPlan build_round_plan(const HoldoutPrepared& prepared, int64_t round, Random& random, int64_t budget_bonus);

// Keeps a live hot site unless forced; otherwise picks another live hot
// objective at random (or keeps the current one, or -1, when there is none).
void choose_site(YardState& state, Random& random, int64_t tick, bool force);

// Objective sets are 64-bit masks over the objective order.
[[nodiscard]] uint64_t all_objectives(size_t count);
// want of count objectives at random, spread apart; the first ones after 24 tries.
uint64_t pick_hot(int64_t count, uint64_t preset, int64_t want, int64_t seed, Random& random);
// The members of the set in random order, first_not moved off the front.
std::vector<int64_t> focus_order(uint64_t set, int64_t count, Random& random, int64_t first_not);
// One more hot objective on the other side when the set lies on one side only.
uint64_t balance_hot(uint64_t hot, uint64_t all, uint64_t low, uint64_t high, Random& random);
// One charge vessel toward the living cold objective farthest from the hot ones.
void add_vessel(YardState& state, const HoldoutPrepared& prepared, int64_t id, int64_t kind);
// One "objective" solid per hot objective, then every other solid of the list.
std::vector<SolidRecord> objective_solids(const std::vector<SolidRecord>& solids,
                                          const std::vector<ObjectiveRecord>& objs, uint64_t hot, int64_t radius);
// Whether a chunk solid is slag: it carries extras with a slag mark.
[[nodiscard]] bool slag_solid_test(const SolidRecord& solid);

ObjectiveRecord fresh_objective(int64_t id, int64_t x, int64_t y, int64_t hp, int64_t shield);
// To new maxima, keeping the share of hp and shield.
void rescale_objective(ObjectiveRecord& objective, int64_t hp_max, int64_t shield_max);

} // namespace hv::holdout
