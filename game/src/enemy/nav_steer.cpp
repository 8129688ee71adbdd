#include "enemy/nav_steer.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"

namespace hv::enemy {

namespace {

// From the enemy through the waypoints to the goal.
int64_t path_length(Vec from, const std::vector<Vec>& path, Vec goal) {
    int64_t total = 0;
    Vec at = from;
    for (const Vec& w : path) {
        total = wrap_add(total, distance(at, w));
        at = w;
    }
    return wrap_add(total, distance(at, goal));
}

bool leg_hit(NavIndex& index, const NavQuery& query, Vec from, Vec to, bool start_rule) {
    int64_t work = 0;  // sweep tests outside a search do not count toward the tick's budget
    return nav_first_hit(index, query, Segment::make(from, to), start_rule, work).hit;
}

} // namespace

NavProfile nav_profile(const EnemyTuning& tuning, const EnemyRecord& enemy) {
    const auto slot = static_cast<std::size_t>(enemy.kind);
    NavProfile profile;
    if (slot < tuning.queries.size() && tuning.queries[slot]) profile.radius = tuning.queries[slot]->radius;
    return profile;
}

bool walls_only(const EnemyTuning& tuning, EnemyKind kind) {
    const auto slot = static_cast<std::size_t>(kind);
    return slot < tuning.queries.size() && tuning.queries[slot] && tuning.queries[slot]->ghost;
}

NavIndex& nav_index_for(EnemyContext& context, bool walls_only_kind) {
    NavState& nav = context.nav;
    if (!nav.ready) {
        nav.walls.build(context.arena);
        nav.index_all = NavIndex(context.blocking_pieces, nav.walls.walls);
        nav.index_walls = NavIndex({}, nav.walls.walls);
        nav.ready = true;
    }
    return walls_only_kind ? nav.index_walls : nav.index_all;
}

Vec nav_steer(EnemyRecord& enemy, EnemyContext& context, Vec target) {
    NavState& nav = context.nav;
    nav.used = true;
    NavIndex& index = nav_index_for(context, walls_only(*context.tuning, enemy.kind));
    if (index.size() == 0 || target == enemy.pos) {
        enemy.navPath.reset();
        enemy.navAt.reset();
        return target;
    }
    const EnemyTuning& tuning = *context.tuning;
    const NavProfile profile = nav_profile(tuning, enemy);
    NavQuery query;
    query.start = enemy.pos;
    query.radius = profile.radius;
    query.skin = tuning.nav_skin;
    query.has_self = profile.own_solid != -1;
    query.self = profile.own_solid;
    query.budget = tuning.nav_work;
    query.goal = nav_resolve_point(index, query, target);
    const Vec goal = query.goal;
    const Vec pos = enemy.pos;

    std::vector<Vec> path = enemy.navPath ? *enemy.navPath : std::vector<Vec>{};
    if (!path.empty()) {
        const Vec p = path.size() > 1 ? path[1] : goal;
        const bool keep = distance(pos, p) > 0 && leg_hit(index, query, pos, p, true);
        if (!keep) path.erase(path.begin());
    }
    const Vec next = path.empty() ? goal : path[0];
    const bool blocked = distance(pos, next) >= 1 && leg_hit(index, query, pos, next, true);

    bool replan = false;
    if (enemy.navAt && context.tick < *enemy.navAt) {
        replan = false;
    } else if (blocked) {
        replan = nav.work < tuning.nav_work;
    } else {
        replan = !path.empty() && nav.work < tuning.nav_work / 2;
    }
    if (replan) {
        const NavPlan plan = nav_plan(index, nav.walls, context.arena, query);
        nav.work = wrap_add(nav.work, plan.work);
        const int64_t old_length = path_length(pos, path, goal);
        bool adopt = blocked || (!path.empty() && distance(pos, path[0]) <= tuning.nav_skin) ||
                     (plan.complete && wrap_add(plan.length, plan.length / 8) < old_length);
        for (std::size_t i = 0; !adopt && i < path.size(); ++i) {
            const Vec from = path[i];
            const Vec to = i + 1 < path.size() ? path[i + 1] : goal;
            if (distance(from, to) > 0 && leg_hit(index, query, from, to, false)) adopt = true;
        }
        if (adopt) path = plan.waypoints;
        while (path.size() > 1) {
            if (distance(pos, path[0]) > tuning.nav_skin) {
                if (path.size() > 3) path.resize(3);
                break;
            }
            path.erase(path.begin());
        }
        enemy.navAt = wrap_add(context.tick, tuning.nav_replan_ticks);
    }

    if (path.empty()) {
        enemy.navPath.reset();
        if (!blocked) enemy.navAt.reset();
        return target;
    }
    const int64_t d0 = distance(pos, path[0]);
    const int64_t total = path_length(pos, path, goal);
    Vec out = path[0];
    if (d0 > tuning.nav_skin) {
        const Vec u = vec_direction(vec_sub(path[0], pos));
        out = vec_add(pos, Vec{fixed_mul(u.x, total), fixed_mul(u.y, total)});
    }
    enemy.navPath = std::move(path);
    return out;
}

} // namespace hv::enemy
