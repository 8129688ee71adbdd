#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"
#include "records/solid_record.h"
#include "records/world_bodies.h"
#include "value/native_value.h"

// Small content pieces that several module builders and openings read the
// same way: solid lists, coloured points and shape lists, and the numbering
// of the solids they place.
namespace hv {

struct ColoredPoint {
    Vec point;
    int64_t color = 0;

    friend bool operator==(const ColoredPoint&, const ColoredPoint&) = default;
};

// An ARRAY of solid maps; the list is refilled and keeps the items before a
// refused one.
[[nodiscard]] bool read_solid_list(const NativeValue& value, std::vector<SolidRecord>& out);
// As read_solid_list, every item a MAP, and an item without "id" reads as id 0.
[[nodiscard]] bool read_solid_list_with_ids(const NativeValue& value, std::vector<SolidRecord>& out);
// Moves the plain solids (shapes, nothing else but an identity facing) to
// out, dropping their facing and giving them an empty style; they become
// fixed solids numbered -5000000 - i. The others stay in kept, in order.
void split_plain_solids(std::vector<SolidRecord>& kept, std::vector<SolidRecord>& out);
// A copy whose solids take the ids counter, counter + 1, ...; counter ends
// one past the last id given.
[[nodiscard]] std::vector<SolidRecord> number_solids(const std::vector<SolidRecord>& list, int64_t& counter);
// A copy whose ids i become base + i - 1; next becomes the largest base + i,
// or base when that is larger.
[[nodiscard]] std::vector<SolidRecord> offset_solid_ids(const std::vector<SolidRecord>& list, int64_t base,
                                                        int64_t& next);
// An ARRAY of {"pos": fixed vector, "color": INTEGER} maps; refilled.
[[nodiscard]] bool read_colored_points(const NativeValue& value, std::vector<ColoredPoint>& out);
// One field per point, ids from the counter.
void make_field_records(const std::vector<ColoredPoint>& points, const std::string& field, int64_t radius,
                        int64_t& counter, std::vector<FieldRecord>& out);

// A module-made solid from a template outline: r is the outline's boundR,
// contact 0, blocks 3, and extras holding the one INTEGER field key = value.
// Extras the solid reader refuses are fatal ("<style> k"): the keys are the
// module's own.
SolidRecord make_solid(const Shape& outline, int64_t id, Vec pos, Vec facing, const std::string& style,
                       std::string_view extras_key, int64_t extras_value);

} // namespace hv
