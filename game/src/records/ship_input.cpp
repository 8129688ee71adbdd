#include "records/ship_input.h"

#include <utility>

namespace hv {

namespace {

struct FieldEntry {
    std::string_view key;
    ShipFieldType type;
};

constexpr FieldEntry kFields[kShipInputFieldCount] = {
    {"turn", ShipFieldType::INTEGER},          // 0
    {"thrust", ShipFieldType::INTEGER},        // 1
    {"strafe", ShipFieldType::INTEGER},        // 2
    {"reverse", ShipFieldType::INTEGER},       // 3
    {"boost", ShipFieldType::FLAG},            // 4
    {"fire", ShipFieldType::FLAG},             // 5
    {"sig", ShipFieldType::FLAG},              // 6
    {"aim", ShipFieldType::VECTOR},            // 7
    {"aimDist", ShipFieldType::INTEGER},       // 8
    {"interact", ShipFieldType::FLAG},         // 9
    {"upgrade", ShipFieldType::TEXT},          // 10
    {"reroll", ShipFieldType::FLAG},           // 11
    {"restart", ShipFieldType::FLAG},          // 12
    {"returnToHub", ShipFieldType::FLAG},      // 13
    {"loading", ShipFieldType::FLAG},          // 14
    {"presentedFor", ShipFieldType::TEXT},     // 15
    {"respawnShownFor", ShipFieldType::TEXT},  // 16
    {"respawnPresentedFor", ShipFieldType::TEXT},  // 17
};

[[nodiscard]] bool match(std::string_view key, uint8_t candidate, uint8_t& index) {
    if (key != kFields[candidate].key) return false;
    index = candidate;
    return true;
}

ShipFieldValue field_value_of(const NativeValue& v) {
    ShipFieldValue out;
    switch (v.kind) {
    case ValueKind::BOOLEAN:
        out.type = ShipFieldType::FLAG;
        out.flag = v.flag;
        break;
    case ValueKind::INTEGER:
        out.type = ShipFieldType::INTEGER;
        out.integer = v.num;
        break;
    case ValueKind::STRING:
        out.type = ShipFieldType::TEXT;
        out.text = v.str;
        break;
    case ValueKind::FIXED_VECTOR:
        out.type = ShipFieldType::VECTOR;
        out.vector = Vec{v.x, v.y};
        break;
    default:
        break;  // no field takes NIL, FLOAT, VECTOR, ARRAY or MAP
    }
    return out;
}

NativeValue field_to_native(const ShipInput& in, uint8_t index) {
    switch (index) {
    case 0: return NativeValue::integer(in.turn);
    case 1: return NativeValue::integer(in.thrust);
    case 2: return NativeValue::integer(in.strafe);
    case 3: return NativeValue::integer(in.reverse);
    case 4: return NativeValue::boolean(in.boost != 0);
    case 5: return NativeValue::boolean(in.fire != 0);
    case 6: return NativeValue::boolean(in.sig != 0);
    case 7: return NativeValue::vector(in.aim);
    case 8: return NativeValue::integer(in.aimDist);
    case 9: return NativeValue::boolean(in.interact != 0);
    case 10: return NativeValue::text(in.upgrade);
    case 11: return NativeValue::boolean(in.reroll != 0);
    case 12: return NativeValue::boolean(in.restart != 0);
    case 13: return NativeValue::boolean(in.returnToHub != 0);
    case 14: return NativeValue::boolean(in.loading != 0);
    case 15: return NativeValue::text(in.presentedFor);
    case 16: return NativeValue::text(in.respawnShownFor);
    default: return NativeValue::text(in.respawnPresentedFor);
    }
}

} // namespace

bool ship_input_field_of(std::string_view key, uint8_t& index) {
    // Candidates by length first, so a foreign key costs a comparison or two.
    switch (key.size()) {
    case 3: return match(key, 6, index) || match(key, 7, index);
    case 4: return match(key, 0, index) || match(key, 5, index);
    case 5: return match(key, 4, index);
    case 6: return match(key, 1, index) || match(key, 2, index) || match(key, 11, index);
    case 7:
        return match(key, 3, index) || match(key, 8, index) || match(key, 10, index) || match(key, 12, index) ||
               match(key, 14, index);
    case 8: return match(key, 9, index);
    case 11: return match(key, 13, index);
    case 12: return match(key, 15, index);
    case 15: return match(key, 16, index);
    case 19: return match(key, 17, index);
    default: return false;
    }
}

std::string_view ship_input_field_name(uint8_t index) {
    return index < kShipInputFieldCount ? kFields[index].key : std::string_view();
}

ShipFieldType ship_input_field_type(uint8_t index) {
    return index < kShipInputFieldCount ? kFields[index].type : ShipFieldType::NONE;
}

bool ShipInput::set_field(uint8_t index, const ShipFieldValue& value) {
    if (index >= kShipInputFieldCount || value.type != kFields[index].type) return false;
    switch (index) {
    case 0: turn = value.integer; break;
    case 1: thrust = value.integer; break;
    case 2: strafe = value.integer; break;
    case 3: reverse = value.integer; break;
    case 4: boost = value.flag; break;
    case 5: fire = value.flag; break;
    case 6: sig = value.flag; break;
    case 7: aim = value.vector; break;
    case 8: aimDist = value.integer; break;
    case 9: interact = value.flag; break;
    case 10: upgrade.assign(value.text.data(), value.text.size()); break;
    case 11: reroll = value.flag; break;
    case 12: restart = value.flag; break;
    case 13: returnToHub = value.flag; break;
    case 14: loading = value.flag; break;
    case 15: presentedFor.assign(value.text.data(), value.text.size()); break;
    case 16: respawnShownFor.assign(value.text.data(), value.text.size()); break;
    default: respawnPresentedFor.assign(value.text.data(), value.text.size()); break;
    }
    const uint64_t bit = uint64_t{1} << index;
    present_mask |= bit;
    given_mask |= bit;
    return true;
}

bool read_ship_input(const NativeValue& value, ShipInput& out) {
    if (!value.is(ValueKind::MAP) || value.fields.empty()) return false;
    ShipInput rec;
    for (const NativeField& f : value.fields) {
        uint8_t index = 0;
        if (ship_input_field_of(f.first, index)) {
            // A table key given twice is stored again; the later value wins.
            if (!rec.set_field(index, field_value_of(f.second))) return false;
        } else {
            rec.extras.emplace_back(f.first, f.second);
        }
    }
    constexpr uint64_t required = (uint64_t{1} << 0) | (uint64_t{1} << 1) | (uint64_t{1} << 4);
    if ((rec.present_mask & required) != required) return false;
    out = std::move(rec);
    return true;
}

void ship_input_to_native(NativeValue& out, const ShipInput& input, uint64_t mask) {
    NativeValue map = NativeValue::map();
    map.fields = input.extras;
    for (uint8_t i = 0; i < kShipInputFieldCount; ++i) {
        if (mask & (uint64_t{1} << i)) map.append_field(std::string(kFields[i].key), field_to_native(input, i));
    }
    map.sort_fields();
    out = std::move(map);
}

void ship_input_present_to_native(NativeValue& out, const ShipInput& input) {
    ship_input_to_native(out, input, input.present_mask);
}

void ship_input_given_to_native(NativeValue& out, const ShipInput& input) {
    ship_input_to_native(out, input, input.given_mask);
}

} // namespace hv
