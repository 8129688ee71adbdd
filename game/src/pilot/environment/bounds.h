#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "geometry/edge_set.h"
#include "geometry/penetration.h"
#include "geometry/placed_shape.h"
#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

namespace pilot {
struct ObstacleBounds;
}

// The deepest vertex of a set of placed shapes beyond the arena's boundary:
// normal points into the arena, depth is how far the vertex lies outside.
using BoundsContact = Penetration;

struct BoundsBox {
    int64_t min_x = 0;
    int64_t min_y = 0;
    int64_t max_x = 0;
    int64_t max_y = 0;

    friend bool operator==(const BoundsBox&, const BoundsBox&) = default;
};

// Which class a bounds object is, so that the per-tick paths dispatch on a tag
// instead of asking for the dynamic type. Only the four pilot shapes carry a
// tag of their own; any other class is foreign.
enum class BoundsClass : uint8_t { Foreign, None, Circle, Rect, Polygon };

struct PilotBounds;

// The region that ships, bodies and enemies stay inside. Immutable once read;
// every query is const and allocation free. 16.16 throughout; a margin is
// the distance the caller wants kept from the wall.
struct ArenaBounds {
    ArenaBounds() = default;
    ArenaBounds(const ArenaBounds&) = delete;
    ArenaBounds& operator=(const ArenaBounds&) = delete;
    virtual ~ArenaBounds() = default;

    virtual const char* kind() const = 0;
    virtual Vec clamp(Vec point, int64_t margin) const = 0;
    virtual Vec inward_normal(Vec point, int64_t margin) const = 0;
    [[nodiscard]] virtual bool outside(Vec point) const = 0;
    [[nodiscard]] virtual bool leaves(Vec from, Vec to) const = 0;
    virtual BoundsBox box() const = 0;
    // Deepest offending vertex over the shapes; out is untouched without one.
    [[nodiscard]] virtual bool deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const = 0;
    // Map form that read_bounds reads back.
    virtual NativeValue write() const = 0;

    const BoundsClass tag = BoundsClass::Foreign;

private:
    friend struct PilotBounds;
    explicit ArenaBounds(BoundsClass tag_in) : tag(tag_in) {}
};

// The four shapes the pilot environment knows.
struct PilotBounds : ArenaBounds {
    Vec clamp(Vec point, int64_t margin) const override;
    Vec inward_normal(Vec point, int64_t margin) const override;
    // Only the polygon can be left through a notch; the convex shapes test the end point.
    [[nodiscard]] bool leaves(Vec from, Vec to) const override;
    BoundsBox box() const override;

    // The point moved back inside with the margin kept; absent when it need not move.
    virtual std::optional<Vec> clamp_opt(Vec point, int64_t margin) const = 0;
    // Unit normal into the arena when the point is within the margin of a wall.
    virtual std::optional<Vec> normal_opt(Vec point, int64_t margin) const = 0;
    virtual std::optional<BoundsBox> box_opt() const = 0;
    // Fills the pilot step's arena description; fields the shape does not use keep their values.
    virtual void describe(pilot::ObstacleBounds& frame) const = 0;

private:
    // Only the four shapes below derive from it, so that their tags are true.
    friend struct NoneBounds;
    friend struct CircleBounds;
    friend struct RectBounds;
    friend struct PolygonBounds;
    explicit PilotBounds(BoundsClass tag_in) : ArenaBounds(tag_in) {}
};

struct NoneBounds final : PilotBounds {
    NoneBounds() : PilotBounds(BoundsClass::None) {}
    const char* kind() const override { return "none"; }
    [[nodiscard]] bool outside(Vec point) const override;
    [[nodiscard]] bool deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const override;
    NativeValue write() const override;
    std::optional<Vec> clamp_opt(Vec point, int64_t margin) const override;
    std::optional<Vec> normal_opt(Vec point, int64_t margin) const override;
    std::optional<BoundsBox> box_opt() const override;
    void describe(pilot::ObstacleBounds& frame) const override;
};

struct CircleBounds final : PilotBounds {
    CircleBounds() : PilotBounds(BoundsClass::Circle) {}
    Vec center;
    int64_t r = 0;

    const char* kind() const override { return "circle"; }
    [[nodiscard]] bool outside(Vec point) const override;
    [[nodiscard]] bool deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const override;
    NativeValue write() const override;
    std::optional<Vec> clamp_opt(Vec point, int64_t margin) const override;
    std::optional<Vec> normal_opt(Vec point, int64_t margin) const override;
    std::optional<BoundsBox> box_opt() const override;
    void describe(pilot::ObstacleBounds& frame) const override;
};

// The border counts as outside.
struct RectBounds final : PilotBounds {
    RectBounds() : PilotBounds(BoundsClass::Rect) {}
    Vec min;
    Vec max;

    const char* kind() const override { return "rect"; }
    [[nodiscard]] bool outside(Vec point) const override;
    [[nodiscard]] bool deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const override;
    NativeValue write() const override;
    std::optional<Vec> clamp_opt(Vec point, int64_t margin) const override;
    std::optional<Vec> normal_opt(Vec point, int64_t margin) const override;
    std::optional<BoundsBox> box_opt() const override;
    void describe(pilot::ObstacleBounds& frame) const override;
};

// The even-odd region of the edges. min and max come from the content as they
// are: they are not derived from the edges.
struct PolygonBounds final : PilotBounds {
    PolygonBounds() : PilotBounds(BoundsClass::Polygon) {}
    EdgeSet edges;
    Vec min;
    Vec max;

    const char* kind() const override { return "polygon"; }
    [[nodiscard]] bool outside(Vec point) const override;
    [[nodiscard]] bool leaves(Vec from, Vec to) const override;
    [[nodiscard]] bool deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const override;
    NativeValue write() const override;
    std::optional<Vec> clamp_opt(Vec point, int64_t margin) const override;
    std::optional<Vec> normal_opt(Vec point, int64_t margin) const override;
    std::optional<BoundsBox> box_opt() const override;
    void describe(pilot::ObstacleBounds& frame) const override;
};

// Empty for a malformed "bounds" map; never throws for bad content.
[[nodiscard]] std::shared_ptr<const ArenaBounds> read_bounds(const NativeValue& value);
std::shared_ptr<const CircleBounds> make_circle_bounds(Vec center, int64_t radius);
// Throws std::logic_error when the object is not one of the pilot shapes (or null).
const PilotBounds& as_pilot_bounds(const ArenaBounds* bounds);
// The object as one of the pilot shapes, or null for a foreign one (or null).
inline const PilotBounds* pilot_bounds_of(const ArenaBounds* bounds) {
    return bounds && bounds->tag != BoundsClass::Foreign ? static_cast<const PilotBounds*>(bounds) : nullptr;
}

} // namespace hv
