#include "content/drydock_shell.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "value/ratio.h"

namespace hv::launch {

namespace {

// The tunnel art, in design units.
const std::vector<Vec>& tunnel_wall_points() {
    static const std::vector<Vec> points{{268, 49},  {224, 49},  {153, 113}, {135, 204}, {145, 321},
                                         {120, 390}, {120, 442}, {176, 442}, {176, 402}, {198, 342},
                                         {184, 293}, {184, 187}, {200, 139}, {252, 88}};
    return points;
}

const std::vector<std::vector<std::size_t>>& tunnel_wall_pieces() {
    static const std::vector<std::vector<std::size_t>> pieces{{0, 1, 13},    {1, 2, 12, 13}, {2, 3, 11, 12},
                                                              {3, 4, 10, 11}, {4, 9, 10},    {4, 5, 8, 9},
                                                              {5, 6, 7, 8}};
    return pieces;
}

const std::vector<Vec>& tunnel_hexagon_points() {
    static const std::vector<Vec> points{{279, 47}, {361, 47}, {370, 59}, {350, 79}, {290, 79}, {270, 59}};
    return points;
}

const std::vector<Vec>& tunnel_triangle_points() {
    static const std::vector<Vec> points{{252, 88}, {279, 47}, {268, 47}};
    return points;
}

const std::vector<Vec>& tunnel_outline_points() {
    static const std::vector<Vec> points{{600, 470}, {600, 435}, {625, 366}, {615, 249}, {633, 158}, {704, 94},
                                         {748, 94},  {759, 92},  {841, 92},  {852, 94},  {896, 94},  {967, 158},
                                         {985, 249}, {975, 366}, {1000, 435}, {1000, 470}};
    return points;
}

constexpr int64_t kOne = 65536;
constexpr int64_t kHalfWidth = 34;     // of a wall strip
constexpr int64_t kChamfer = 240;      // the hangar's corners
constexpr int64_t kMaxNumber = 1 << 24;  // keeps every product below within 64 bits

using RatioVec = std::pair<Ratio, Ratio>;

Ratio ratio(int64_t n) { return Ratio::from_integer(n); }

// Rounded, halves upward, to a multiple of 2^-24.
Ratio to_24_bits(const Ratio& a) {
    constexpr int64_t k24 = int64_t{1} << 24;
    return ratio_normalize(Ratio::round(Ratio::multiply(a, ratio(k24))), k24);
}

Ratio dot(const RatioVec& a, const RatioVec& b) {
    return Ratio::add(Ratio::multiply(a.first, b.first), Ratio::multiply(a.second, b.second));
}

// The unit normal (-dy, dx) / L of each segment; false for a segment without length.
bool segment_normals(const std::vector<Vec>& wall, std::vector<RatioVec>& out) {
    out.clear();
    for (std::size_t k = 0; k + 1 < wall.size(); ++k) {
        const int64_t dx = wall[k + 1].x - wall[k].x, dy = wall[k + 1].y - wall[k].y;
        if (dx == 0 && dy == 0) return false;
        const Ratio length = Ratio::sqrt(ratio(dx * dx + dy * dy));
        out.emplace_back(to_24_bits(Ratio::divide(ratio(-dy), length)), to_24_bits(Ratio::divide(ratio(dx), length)));
    }
    return true;
}

// The offset at the joint between normals a and b; false where the wall turns back.
bool joint_offset(const RatioVec& a, const RatioVec& b, Vec& out) {
    const Ratio denominator = Ratio::add(ratio(1), dot(a, b));
    if (Ratio::compare(denominator, Ratio{}) == 0) return false;
    const auto component = [&](const Ratio& p, const Ratio& q) {
        return Ratio::round(Ratio::divide(Ratio::multiply(Ratio::add(p, q), ratio(kHalfWidth)), denominator));
    };
    out = Vec{component(a.first, b.first), component(a.second, b.second)};
    return true;
}

bool wall_strips(const std::vector<Vec>& wall, std::vector<std::vector<Vec>>& quads, std::string& error) {
    quads.clear();
    if (wall.size() < 2) return true;
    std::vector<RatioVec> normals;
    if (!segment_normals(wall, normals)) {
        error = "drydock shell: a wall segment has no length";
        return false;
    }
    std::vector<Vec> offsets(wall.size());
    for (std::size_t k = 0; k < wall.size(); ++k) {
        const RatioVec& a = normals[k == 0 ? 0 : k - 1];
        const RatioVec& b = normals[std::min(k, normals.size() - 1)];
        if (!joint_offset(a, b, offsets[k])) {
            error = "drydock shell: a wall turns back on itself";
            return false;
        }
    }
    for (std::size_t i = 0; i + 1 < wall.size(); ++i) {
        const Vec p = wall[i], q = wall[i + 1], ms = offsets[i], me = offsets[i + 1];
        quads.push_back({{p.x + ms.x, p.y + ms.y}, {q.x + me.x, q.y + me.y}, {q.x - me.x, q.y - me.y},
                         {p.x - ms.x, p.y - ms.y}});
    }
    return true;
}

std::vector<Vec> mapped(const std::vector<Vec>& points, const std::vector<std::size_t>& indices, Vec tunnel,
                        bool right) {
    std::vector<Vec> out;
    for (const std::size_t i : indices) {
        const Vec p = points[i];
        out.push_back({right ? tunnel.x + 640 - 2 * p.x : tunnel.x + 2 * p.x - 640, tunnel.y + 2 * p.y - 430});
    }
    return out;
}

std::vector<Vec> mapped(const std::vector<Vec>& points, Vec tunnel, bool right) {
    std::vector<std::size_t> all(points.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return mapped(points, all, tunnel, right);
}

SolidSpec polygon_solid(const std::vector<Vec>& polygon) {
    int64_t sx = 0, sy = 0;
    for (const Vec& p : polygon) {
        sx += p.x;
        sy += p.y;
    }
    const auto n = ratio(static_cast<int64_t>(polygon.size()));
    const Vec g{Ratio::round(Ratio::divide(ratio(sx), n)), Ratio::round(Ratio::divide(ratio(sy), n))};
    int64_t far = 0, shoelace = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        far = std::max(far, (p.x - g.x) * (p.x - g.x) + (p.y - g.y) * (p.y - g.y));
        shoelace += p.x * q.y - q.x * p.y;
    }
    const int64_t reach = Ratio::ceil(Ratio::sqrt(ratio(far)));
    std::vector<Vec> points;
    for (const Vec& p : polygon) points.push_back({(p.x - g.x) * kOne, (p.y - g.y) * kOne});
    if (shoelace < 0) std::reverse(points.begin(), points.end());
    const int64_t r = (reach + 1) * kOne;
    return SolidSpec{{g.x * kOne, g.y * kOne}, r, shape_with_bound(points, r), -1, "drydock-shell"};
}

} // namespace

Vec shell_art_point(Vec origin, Vec p) { return {origin.x + 2 * p.x - 1600, origin.y + 2 * p.y - 520}; }

int64_t shell_top_y(Vec tunnel) { return tunnel.y + 420; }

int64_t shell_mouth_right_x(Vec tunnel) { return 400 - tunnel.x; }

bool build_drydock_shell(const ShellNumbers& numbers, Vec tunnel, DrydockShell& out, std::string& error) {
    for (const int64_t v : {numbers.halfW, numbers.bottom, numbers.sideGate, numbers.southGate, tunnel.x, tunnel.y}) {
        if (v > kMaxNumber || v < -kMaxNumber) {
            error = "drydock shell: a number is out of range";
            return false;
        }
    }
    const int64_t hw = numbers.halfW, bt = numbers.bottom, sg = numbers.sideGate, so = numbers.southGate;
    const int64_t cx = tunnel.x, cy = tunnel.y;
    const int64_t top = shell_top_y(tunnel);
    const int64_t mid = Ratio::round(Ratio::divide(ratio(bt + top), ratio(2)));

    DrydockShell shell;
    shell.walls = {
        {{-so, bt}, {kChamfer - hw, bt}, {-hw, bt - kChamfer}, {-hw, mid + sg}},
        {{-hw, mid - sg}, {-hw, cy + 660}, {kChamfer - hw, top}, {cx - 400, top}},
        {{shell_mouth_right_x(tunnel), top}, {hw - kChamfer, top}, {hw, cy + 660}, {hw, mid - sg}},
        {{hw, mid + sg}, {hw, bt - kChamfer}, {hw - kChamfer, bt}, {so, bt}},
    };
    shell.strips.resize(shell.walls.size());
    for (std::size_t w = 0; w < shell.walls.size(); ++w) {
        if (!wall_strips(shell.walls[w], shell.strips[w], error)) return false;
        for (const auto& quad : shell.strips[w]) shell.polygons.push_back(quad);
    }
    for (const bool right : {false, true})
        for (const auto& piece : tunnel_wall_pieces())
            shell.polygons.push_back(mapped(tunnel_wall_points(), piece, tunnel, right));
    shell.polygons.push_back(mapped(tunnel_hexagon_points(), tunnel, false));
    shell.polygons.push_back(mapped(tunnel_triangle_points(), tunnel, false));
    shell.polygons.push_back(mapped(tunnel_triangle_points(), tunnel, true));
    for (const auto& polygon : shell.polygons) shell.solids.push_back(polygon_solid(polygon));

    const auto& w = shell.walls;
    shell.gates = {{w[0].back(), w[1].front()}, {w[2].back(), w[3].front()}, {w[3].back(), w[0].front()}};
    for (std::size_t i : {0u, 1u}) shell.outline.insert(shell.outline.end(), w[i].begin(), w[i].end());
    for (const Vec& p : tunnel_outline_points()) shell.outline.push_back(shell_art_point(tunnel, p));
    for (std::size_t i : {2u, 3u}) shell.outline.insert(shell.outline.end(), w[i].begin(), w[i].end());
    out = std::move(shell);
    return true;
}

} // namespace hv::launch
