#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "math/edge.h"
#include "math/vec.h"

namespace hv {

// An obstacle of the hull world: a circle, or a hull of placed shapes.
struct WorldBody {
    Vec center;
    int64_t bound = 0;   // radius around center that encloses the body
    int64_t radius = 0;  // circle radius
    bool is_circle = false;
    bool contact = false;  // impacts against it count as damage
    int64_t id = 0;        // handed back in impulses
    int64_t spin = 0;      // surface-speed factor of a movable body
    bool movable = false;
    int64_t break_threshold = 0;
    bool breakable = false;
    std::vector<PlacedShape> hull;
    // Used instead of hull when set.
    std::shared_ptr<const std::vector<PlacedShape>> shared_hull;

    std::span<const PlacedShape> shapes() const {
        if (shared_hull) return {shared_hull->data(), shared_hull->size()};
        return {hull.data(), hull.size()};
    }
};

// A static collision world a moving hull is resolved against.
struct HullWorld {
    static constexpr int32_t kBoundsNone = 0;
    static constexpr int32_t kBoundsCircle = 1;
    static constexpr int32_t kBoundsRect = 2;
    static constexpr int32_t kBoundsPolygon = 3;

    int32_t bounds_kind = kBoundsNone;
    Vec circle_center;
    int64_t circle_radius = 0;
    Vec rect_min;
    Vec rect_max;
    std::vector<Edge> edges;          // polygon bounds outline
    std::vector<PlacedShape> shield;  // placed at the origin, facing (1.0, 0)
    std::vector<WorldBody> blockers;
    std::vector<WorldBody> bodies;
    std::vector<WorldBody> fixed;
};

struct CollideTuning {
    int64_t restitution = 0;
    int64_t damage_threshold = 0;  // normal speed an impact must exceed to hurt
    int64_t damage_per_speed = 0;
};

struct CollideResult {
    static constexpr int32_t kHitNone = 0;
    static constexpr int32_t kHitBlocker = 1;
    static constexpr int32_t kHitBody = 2;

    Vec pos;
    Vec vel;
    int64_t damage = 0;
    int32_t hit_kind = kHitNone;  // the first damaging kind sticks
    bool moved = false;
    bool vel_changed = false;
};

// What the caller applies to a movable or breakable body after the solve.
struct ContactImpulse {
    int64_t id = 0;
    int64_t spin_delta = 0;
    int64_t strength = 0;

    friend bool operator==(const ContactImpulse&, const ContactImpulse&) = default;
};

// Mass range of the solve: the impulse exchange divides by the mass and by a
// term that vanishes above 65536.0, so masses outside it are clamped.
inline constexpr int64_t kCollideMinMass = 1;
inline constexpr int64_t kCollideMaxMass = int64_t{1} << 32;

// Moves the result out along the contact and, with bounce, reflects the
// approaching normal speed with restitution. Returns the impact damage.
int64_t apply_contact(CollideResult& result, std::span<PlacedShape> hull, const CollideTuning& tuning,
                      const Contact& contact, bool bounce);

// Where a move from `from` to `to` must stop short of the first body (bodies,
// then fixed) it would cross; false when it crosses none or moves 1.0 or less.
[[nodiscard]] bool swept_stop(Vec from, Vec to, const HullWorld& world, Vec& stop);

// Resolves a moving hull against the world. The hull's shape centers follow
// the solved position. impulses, when given, receives the exchanges with
// movable and breakable bodies.
void collide_hull(CollideResult& out, Vec pos, Vec vel, int64_t reach, std::vector<PlacedShape>& hull,
                  const HullWorld& world, const CollideTuning& tuning, bool bounce, bool swept,
                  std::optional<Vec> from, int64_t mass, std::vector<ContactImpulse>* impulses);

} // namespace hv
