#include "enemy/nav.h"

#include <algorithm>
#include <optional>

#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/bounds_contact.h"

namespace hv::enemy {

namespace {

constexpr int64_t kWallDepth = 4194304;      // 64.0
constexpr int64_t kMinCornerCos = 2048;      // 1 + cos below this: too sharp a corner to offset
constexpr int64_t kOctagonScale = 70936;     // 1 / cos 22.5 degrees
constexpr int64_t kIntoSolidCos = -8192;     // -0.125
constexpr std::size_t kMaxNodes = 64;
constexpr std::size_t kMaxObstacles = 12;
constexpr int32_t kFirstShift = 24;
constexpr int64_t kMaxCellIndex = 47;
constexpr std::size_t kMinGridSolids = 9;

int64_t reach_of(const CollisionBody& solid) {
    return solid.is_polygon ? std::max(solid.radius, solid.reach) : solid.radius;
}

const std::vector<Vec>& verts_of(const CollisionBody& b) { return b.shared_verts ? *b.shared_verts : b.verts; }
const std::vector<Vec>& normals_of(const CollisionBody& b) { return b.shared_normals ? *b.shared_normals : b.normals; }

// The point d away from both edge lines that meet at a corner with outward (or
// inward) normals a and b; nothing at a corner too sharp to offset.
std::optional<Vec> corner_offset(Vec at, Vec a, Vec b, int64_t d) {
    const int64_t c = wrap_add(kFixedOne, fixed_dot(a, b));
    if (c < kMinCornerCos) return std::nullopt;
    return vec_add(at, scaled(vec_add(a, b), fixed_div(d, c)));
}

void push_corner(std::vector<Vec>& out, std::optional<Vec> corner) {
    if (corner) out.push_back(*corner);
}

// Candidate nodes around a solid that just became an obstacle, in order.
std::vector<Vec> corner_points(const CollisionBody& solid, const NavWalls& walls, int64_t d) {
    std::vector<Vec> out;
    const int64_t edge = walls.edge_of(solid);
    if (edge >= 0) {
        const auto n = static_cast<int64_t>(walls.normals.size());
        const auto at = [&](int64_t i) { return static_cast<std::size_t>(((i % n) + n) % n); };
        const auto reflex = [&](Vec point, Vec a, Vec b) {
            if (wrap_mul(walls.orientation, fixed_cross(a, b)) < 0) push_corner(out, corner_offset(point, a, b, d));
        };
        reflex(walls.points[at(edge)], walls.normals[at(edge - 1)], walls.normals[at(edge)]);
        reflex(walls.points[at(edge + 1)], walls.normals[at(edge)], walls.normals[at(edge + 1)]);
        return out;
    }
    if (solid.is_polygon) {
        const std::vector<Vec>& verts = verts_of(solid);
        const std::vector<Vec>& normals = normals_of(solid);
        const std::size_t n = verts.size();
        if (n == 0 || normals.size() != n) return out;
        for (std::size_t j = 0; j < n; ++j) {
            push_corner(out, corner_offset(vec_add(solid.pos, verts[j]), normals[(j + n - 1) % n], normals[j], d));
        }
        return out;
    }
    static constexpr std::array<Vec, 8> kOctagon{{{65536, 0},
                                                  {46341, 46341},
                                                  {0, 65536},
                                                  {-46341, 46341},
                                                  {-65536, 0},
                                                  {-46341, -46341},
                                                  {0, -65536},
                                                  {46341, -46341}}};
    const int64_t m = fixed_mul(wrap_add(solid.radius, d), kOctagonScale);
    for (const Vec& dir : kOctagon) out.push_back(vec_add(solid.pos, scaled(dir, m)));
    return out;
}

int64_t pair_of(std::size_t a, std::size_t b) {
    return static_cast<int64_t>(std::min(a, b) * kMaxNodes + std::max(a, b));
}

struct Node {
    Vec pos;
    int64_t g = 0;
    std::size_t parent = 0;
    int state = 0;  // 0 unvisited, 1 open, 2 closed
};

// The working sets of one search, kept across its re-plans.
class Planner {
public:
    Planner(NavIndex& index, const NavWalls& walls, const ArenaBounds* bounds, const NavQuery& query)
        : index_(index), walls_(walls), bounds_(bounds), query_(query), sweep_(query.sweep_radius()),
          flags_(index.size(), 0) {
        visible_.fill(0);
        clear_.fill(0);
        nodes_.push_back(Node{query.start});
        nodes_.push_back(Node{query.goal});
    }

    NavPlan run() {
        for (;;) {
            search();
            std::vector<std::size_t> path = path_back();
            bool changed = false;
            bool replan = false;
            bool cut = false;
            for (std::size_t k = 1; k < path.size(); ++k) {
                const std::optional<std::size_t> blocker = blocker_of(path[k - 1], path[k]);
                if (!blocker) continue;
                if (!exhausted_ && obstacles_.size() < kMaxObstacles) {
                    add_obstacle(*blocker);
                    changed = true;
                    continue;
                }
                if (changed) {
                    replan = true;
                } else {
                    path.resize(k);
                    cut = true;
                }
                break;
            }
            if (!replan && changed) replan = true;
            if (replan) continue;
            return result(path, cut);
        }
    }

private:
    void search() {
        for (Node& n : nodes_) {
            n.g = 0;
            n.parent = 0;
            n.state = 0;
        }
        nodes_[0].state = 1;
        reached_ = false;
        exhausted_ = false;
        int64_t best = distance(query_.start, query_.goal);
        closest_ = 0;
        for (;;) {
            std::size_t u = 0;
            int64_t u_f = 0;
            bool any = false;
            for (std::size_t i = 0; i < nodes_.size(); ++i) {
                if (nodes_[i].state != 1) continue;
                const int64_t f = wrap_add(nodes_[i].g, distance(nodes_[i].pos, query_.goal));
                if (!any || f < u_f) {
                    u = i;
                    u_f = f;
                    any = true;
                }
            }
            if (!any) return;
            if (u == 1) {
                reached_ = true;
                return;
            }
            nodes_[u].state = 2;
            const int64_t to_goal = distance(nodes_[u].pos, query_.goal);
            if (to_goal < best) {
                best = to_goal;
                closest_ = u;
            }
            for (std::size_t i = 1; i < nodes_.size(); ++i) {
                if (i == u || nodes_[i].state == 2) continue;
                if (work_ >= query_.budget) {
                    exhausted_ = true;
                    return;
                }
                if (!visible(u, i)) continue;
                const int64_t cost = wrap_add(nodes_[u].g, distance(nodes_[u].pos, nodes_[i].pos));
                if (nodes_[i].state == 0 || cost < nodes_[i].g) {
                    nodes_[i].state = 1;
                    nodes_[i].g = cost;
                    nodes_[i].parent = u;
                }
            }
        }
    }

    // Tests the pair only against the obstacles added since its last test.
    bool visible(std::size_t u, std::size_t i) {
        int16_t& cached = visible_[static_cast<std::size_t>(pair_of(u, i))];
        if (cached == -1) return false;
        const auto count = static_cast<int16_t>(obstacles_.size());
        if (cached == count) return true;
        const Segment segment = Segment::make(nodes_[u].pos, nodes_[i].pos);
        if (segment.length > 0) {
            for (auto k = static_cast<std::size_t>(cached); k < obstacles_.size(); ++k) {
                ++work_;
                int64_t t = 0;
                if (nav_hit_test(index_.solid(obstacles_[k]), segment, sweep_, u == 0, t)) {
                    cached = -1;
                    return false;
                }
            }
        }
        cached = count;
        return true;
    }

    std::vector<std::size_t> path_back() const {
        std::vector<std::size_t> path;
        std::size_t at = reached_ ? 1 : closest_;
        while (at != 0 && path.size() < kMaxNodes) {
            path.push_back(at);
            at = nodes_[at].parent;
        }
        path.push_back(0);
        std::reverse(path.begin(), path.end());
        return path;
    }

    // The nearest solid (not yet an obstacle) in the way of the leg.
    std::optional<std::size_t> blocker_of(std::size_t from, std::size_t to) {
        uint8_t& clear = clear_[static_cast<std::size_t>(pair_of(from, to))];
        if (clear) return std::nullopt;
        const Segment segment = Segment::make(nodes_[from].pos, nodes_[to].pos);
        if (segment.length <= 0) {
            clear = 1;
            return std::nullopt;
        }
        const std::vector<int32_t> candidates =
            index_.query(wrap_sub(segment.min_x, sweep_), wrap_sub(segment.min_y, sweep_),
                         wrap_add(segment.max_x, sweep_), wrap_add(segment.max_y, sweep_));
        std::optional<std::size_t> best;
        int64_t best_t = 0;
        for (const int32_t c : candidates) {
            const auto k = static_cast<std::size_t>(c);
            const CollisionBody& solid = index_.solid(k);
            if (query_.own(solid) || flags_[k]) continue;
            ++work_;
            int64_t t = 0;
            if (!nav_hit_test(solid, segment, sweep_, from == 0, t)) continue;
            if (!best || t < best_t) {
                best = k;
                best_t = t;
            }
        }
        if (!best) clear = 1;
        return best;
    }

    void add_obstacle(std::size_t k) {
        flags_[k] = 1;
        obstacles_.push_back(k);
        const CollisionBody& solid = index_.solid(k);
        const int64_t arena_cost = static_cast<int64_t>(walls_.points.size() / 16) + 1;
        for (const Vec& point : corner_points(solid, walls_, query_.resolve_radius())) {
            if (nodes_.size() >= kMaxNodes) return;
            work_ += arena_cost;
            Vec moved;
            if (bounds_ && bounds_clamp(point, query_.radius, *bounds_, moved)) continue;
            if (overlaps(point, k)) continue;
            const bool duplicate =
                std::any_of(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.pos == point; });
            if (duplicate) continue;
            nodes_.push_back(Node{point});
        }
    }

    bool overlaps(Vec point, std::size_t obstacle) {
        const std::vector<int32_t>& candidates = index_.query(wrap_sub(point.x, sweep_), wrap_sub(point.y, sweep_),
                                                              wrap_add(point.x, sweep_), wrap_add(point.y, sweep_));
        for (const int32_t c : candidates) {
            const auto k = static_cast<std::size_t>(c);
            const CollisionBody& solid = index_.solid(k);
            if (k == obstacle || query_.own(solid)) continue;
            ++work_;
            if (body_push_out(solid, point, sweep_)) return true;
        }
        return false;
    }

    NavPlan result(const std::vector<std::size_t>& path, bool cut) const {
        NavPlan plan;
        for (std::size_t k = 1; k < path.size(); ++k) {
            if (path[k] != 1) plan.waypoints.push_back(nodes_[path[k]].pos);
        }
        Vec at = query_.start;
        for (const Vec& w : plan.waypoints) {
            plan.length = wrap_add(plan.length, distance(at, w));
            at = w;
        }
        plan.length = wrap_add(plan.length, distance(at, query_.goal));
        plan.complete = reached_ && !cut;
        plan.work = work_;
        return plan;
    }

    NavIndex& index_;
    const NavWalls& walls_;
    const ArenaBounds* bounds_;
    const NavQuery& query_;
    int64_t sweep_;
    std::vector<Node> nodes_;
    std::vector<std::size_t> obstacles_;
    std::array<int16_t, kMaxNodes * kMaxNodes> visible_{};
    std::array<uint8_t, kMaxNodes * kMaxNodes> clear_{};
    std::vector<uint8_t> flags_;
    int64_t work_ = 0;
    bool reached_ = false;
    bool exhausted_ = false;
    std::size_t closest_ = 0;
};

} // namespace

void NavWalls::build(const ArenaBounds* bounds) {
    points.clear();
    normals.clear();
    orientation = 0;
    const PilotBounds* view = pilot_bounds_of(bounds);
    if (!view || view->tag != BoundsClass::Polygon) {
        walls.clear();
        return;
    }
    const std::vector<Edge>& edges = static_cast<const PolygonBounds*>(view)->edges.edges;
    if (edges.size() < 3) {
        walls.clear();
        return;
    }
    int64_t sum = 0;
    for (const Edge& e : edges) sum = wrap_add(sum, fixed_cross_terms(e.a, e.ab));
    orientation = sum >= 0 ? 1 : -1;
    walls.clear();
    walls.reserve(edges.size());
    for (const Edge& e : edges) {
        const int64_t length = vec_length(e.ab);
        Vec n{};
        Vec u{};
        if (length >= 1) {
            u = vec_direction(e.ab);
            n = orientation > 0 ? Vec{wrap_neg(u.y), u.x} : Vec{u.y, wrap_neg(u.x)};
        }
        points.push_back(e.a);
        normals.push_back(n);
        CollisionBody wall;
        wall.pos = e.a;
        if (length >= 1) {
            const Vec d{fixed_mul(n.x, -kWallDepth), fixed_mul(n.y, -kWallDepth)};
            wall.is_polygon = true;
            wall.radius = wrap_add(length, kWallDepth);
            wall.reach = wall.radius;
            wall.verts = {Vec{0, 0}, e.ab, vec_add(e.ab, d), d};
            wall.normals = {n, u, Vec{wrap_neg(n.x), wrap_neg(n.y)}, Vec{wrap_neg(u.x), wrap_neg(u.y)}};
        }
        walls.push_back(std::move(wall));
    }
    const std::size_t count = normals.size();
    bool concave = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec previous = normals[(i + count - 1) % count];
        if (wrap_mul(orientation, fixed_cross(previous, normals[i])) < 0) concave = true;
    }
    if (!concave) walls.clear();
}

int64_t NavWalls::edge_of(const CollisionBody& solid) const {
    if (walls.empty() || &solid < walls.data() || &solid >= walls.data() + walls.size()) return -1;
    return static_cast<int64_t>(&solid - walls.data());
}

NavIndex::NavIndex(std::span<const CollisionBody> first, std::span<const CollisionBody> second)
    : first_(first), second_(second) {}

int64_t NavIndex::cell(int64_t v, int64_t origin, int64_t count) const {
    if (v <= origin) return 0;
    const uint64_t offset = static_cast<uint64_t>(v) - static_cast<uint64_t>(origin);
    return static_cast<int64_t>(std::min<uint64_t>(offset >> shift_, static_cast<uint64_t>(count - 1)));
}

void NavIndex::build() {
    built_ = true;
    const std::size_t n = size();
    stamps_.assign(n, 0);
    query_count_ = 0;
    columns_ = 0;
    rows_ = 0;
    cell_start_.clear();
    cell_items_.clear();
    if (n < kMinGridSolids) return;
    int64_t min_x = 0;
    int64_t min_y = 0;
    int64_t max_x = 0;
    int64_t max_y = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const CollisionBody& s = solid(k);
        const int64_t r = reach_of(s);
        const int64_t lo_x = wrap_sub(s.pos.x, r);
        const int64_t lo_y = wrap_sub(s.pos.y, r);
        const int64_t hi_x = wrap_add(s.pos.x, r);
        const int64_t hi_y = wrap_add(s.pos.y, r);
        min_x = k == 0 ? lo_x : std::min(min_x, lo_x);
        min_y = k == 0 ? lo_y : std::min(min_y, lo_y);
        max_x = k == 0 ? hi_x : std::max(max_x, hi_x);
        max_y = k == 0 ? hi_y : std::max(max_y, hi_y);
    }
    const uint64_t width = static_cast<uint64_t>(max_x) - static_cast<uint64_t>(min_x);
    const uint64_t height = static_cast<uint64_t>(max_y) - static_cast<uint64_t>(min_y);
    int32_t s = kFirstShift;
    while (s < 63 && ((width >> s) > kMaxCellIndex || (height >> s) > kMaxCellIndex)) ++s;
    shift_ = s;
    columns_ = static_cast<int64_t>(width >> s) + 1;
    rows_ = static_cast<int64_t>(height >> s) + 1;
    origin_x_ = min_x;
    origin_y_ = min_y;
    const auto cells = static_cast<std::size_t>(columns_ * rows_);
    cell_start_.assign(cells + 1, 0);
    const auto each_cell = [&](const CollisionBody& body, auto&& visit) {
        const int64_t r = reach_of(body);
        const int64_t c0 = cell(wrap_sub(body.pos.x, r), origin_x_, columns_);
        const int64_t c1 = cell(wrap_add(body.pos.x, r), origin_x_, columns_);
        const int64_t r0 = cell(wrap_sub(body.pos.y, r), origin_y_, rows_);
        const int64_t r1 = cell(wrap_add(body.pos.y, r), origin_y_, rows_);
        for (int64_t row = r0; row <= r1; ++row) {
            for (int64_t col = c0; col <= c1; ++col) visit(static_cast<std::size_t>(row * columns_ + col));
        }
    };
    for (std::size_t k = 0; k < n; ++k) each_cell(solid(k), [&](std::size_t c) { ++cell_start_[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
    cell_items_.assign(static_cast<std::size_t>(cell_start_[cells]), 0);
    std::vector<int32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t k = 0; k < n; ++k) {
        each_cell(solid(k), [&](std::size_t c) { cell_items_[static_cast<std::size_t>(fill[c]++)] = static_cast<int32_t>(k); });
    }
}

const std::vector<int32_t>& NavIndex::query(int64_t min_x, int64_t min_y, int64_t max_x, int64_t max_y) {
    if (!built_) build();
    result_.clear();
    if (columns_ == 0) {
        for (std::size_t k = 0; k < size(); ++k) result_.push_back(static_cast<int32_t>(k));
        return result_;
    }
    ++query_count_;
    const int64_t r0 = cell(min_y, origin_y_, rows_);
    const int64_t r1 = cell(max_y, origin_y_, rows_);
    const int64_t c0 = cell(min_x, origin_x_, columns_);
    const int64_t c1 = cell(max_x, origin_x_, columns_);
    for (int64_t row = r0; row <= r1; ++row) {
        for (int64_t col = c0; col <= c1; ++col) {
            const auto c = static_cast<std::size_t>(row * columns_ + col);
            for (auto i = static_cast<std::size_t>(cell_start_[c]); i < static_cast<std::size_t>(cell_start_[c + 1]);
                 ++i) {
                const auto k = static_cast<std::size_t>(cell_items_[i]);
                if (stamps_[k] == query_count_) continue;
                stamps_[k] = query_count_;
                result_.push_back(static_cast<int32_t>(k));
            }
        }
    }
    std::sort(result_.begin(), result_.end());
    return result_;
}

namespace {

template <typename T>
uint64_t room_of(const std::vector<T>& list) {
    return list.capacity() * sizeof(T);
}

} // namespace

uint64_t NavIndex::storage() const {
    return room_of(cell_start_) + room_of(cell_items_) + room_of(result_) + room_of(stamps_);
}

uint64_t NavState::storage() const {
    uint64_t bytes = room_of(walls.walls) + room_of(walls.points) + room_of(walls.normals);
    for (const CollisionBody& wall : walls.walls) bytes += room_of(wall.verts) + room_of(wall.normals);
    return bytes + index_all.storage() + index_walls.storage();
}

int64_t NavQuery::resolve_radius() const { return wrap_add(radius, skin); }

int64_t NavQuery::sweep_radius() const { return wrap_add(radius, skin / 2); }

Vec nav_resolve_point(NavIndex& index, const NavQuery& query, Vec point) {
    const int64_t r = query.resolve_radius();
    const std::vector<int32_t> candidates =
        index.query(wrap_sub(point.x, r), wrap_sub(point.y, r), wrap_add(point.x, r), wrap_add(point.y, r));
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (const int32_t c : candidates) {
            const CollisionBody& solid = index.solid(static_cast<std::size_t>(c));
            if (query.own(solid)) continue;
            if (const std::optional<Vec> push = body_push_out(solid, point, r)) {
                point = vec_add(point, *push);
                moved = true;
            }
        }
        if (!moved) break;
    }
    return point;
}

bool nav_hit_test(const CollisionBody& solid, const Segment& segment, int64_t radius, bool start_rule,
                  int64_t& distance_out) {
    const SweepHit contact = segment_body_contact(segment, solid, radius);
    if (!contact.hit) return false;
    distance_out = contact.t;
    if (contact.t > 0 || !start_rule) return true;
    Vec normal = contact.normal;
    if (const std::optional<Vec> push = body_push_out(solid, segment.a, radius)) {
        if (vec_length(*push) > 0) normal = vec_direction(*push);
    }
    return fixed_dot(normal, segment.dir) < kIntoSolidCos;
}

NavHit nav_first_hit(NavIndex& index, const NavQuery& query, const Segment& segment, bool start_rule,
                     int64_t& work) {
    const int64_t r = query.sweep_radius();
    const std::vector<int32_t>& candidates = index.query(wrap_sub(segment.min_x, r), wrap_sub(segment.min_y, r),
                                                         wrap_add(segment.max_x, r), wrap_add(segment.max_y, r));
    NavHit best;
    int64_t best_t = 0;
    for (const int32_t c : candidates) {
        const auto k = static_cast<std::size_t>(c);
        const CollisionBody& solid = index.solid(k);
        if (query.own(solid)) continue;
        ++work;
        int64_t t = 0;
        if (!nav_hit_test(solid, segment, r, start_rule, t)) continue;
        if (!best.hit || t < best_t) {
            best = NavHit{true, k};
            best_t = t;
        }
    }
    return best;
}

NavPlan nav_plan(NavIndex& index, const NavWalls& walls, const ArenaBounds* bounds, const NavQuery& query) {
    Planner planner(index, walls, bounds, query);
    return planner.run();
}

} // namespace hv::enemy
