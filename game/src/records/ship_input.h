#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

// Type codes of the ship input fields; the numbers are part of the interface
// (the owned backend names fields and types by number).
enum class ShipFieldType : uint8_t {
    NONE = 0,
    INTEGER = 1,
    FLAG = 2,
    TEXT = 3,
    VECTOR = 4,
};

inline constexpr uint8_t kShipInputFieldCount = 18;

// One field value on its way into a ShipInput. The text is a view: set_field copies it.
struct ShipFieldValue {
    ShipFieldType type = ShipFieldType::NONE;
    int64_t integer = 0;
    uint8_t flag = 0;
    std::string_view text;
    Vec vector;
};

// One seat's controls for one tick, with the fields that travel along with them.
// Member names are the map keys.
struct ShipInput {
    uint64_t present_mask = 0;  // bit i: field i holds a value (given or defaulted)
    uint64_t given_mask = 0;    // bit i: field i was stated by the source
    int64_t turn = 0;
    int64_t thrust = 0;
    int64_t strafe = 0;
    int64_t reverse = 0;
    int64_t aimDist = 0;
    uint8_t boost = 0;
    uint8_t fire = 0;
    uint8_t sig = 0;
    uint8_t interact = 0;
    uint8_t reroll = 0;
    uint8_t restart = 0;
    uint8_t returnToHub = 0;
    uint8_t loading = 0;
    Vec aim;
    std::string upgrade;
    std::string presentedFor;
    std::string respawnShownFor;
    std::string respawnPresentedFor;
    NativeFields extras;  // source fields outside the table, in source order

    ShipInput() = default;
    ShipInput(const ShipInput&) = default;
    ShipInput(ShipInput&&) noexcept = default;
    ShipInput& operator=(const ShipInput&) = default;
    ShipInput& operator=(ShipInput&&) noexcept = default;

    // Stores one field by index; false (and no change) for an unknown index or a
    // value whose type is not the field's.
    [[nodiscard]] bool set_field(uint8_t index, const ShipFieldValue& value);
};

[[nodiscard]] bool ship_input_field_of(std::string_view key, uint8_t& index);
std::string_view ship_input_field_name(uint8_t index);
ShipFieldType ship_input_field_type(uint8_t index);

// Strict reader: a non-empty map, known keys of the right kind, "turn", "thrust"
// and "boost" present. Unknown keys are kept in extras. Out is replaced only on success.
[[nodiscard]] bool read_ship_input(const NativeValue& value, ShipInput& out);

// Writes extras plus every table field whose bit is set in mask, sorted.
void ship_input_to_native(NativeValue& out, const ShipInput& input, uint64_t mask);
void ship_input_present_to_native(NativeValue& out, const ShipInput& input);
void ship_input_given_to_native(NativeValue& out, const ShipInput& input);

} // namespace hv
