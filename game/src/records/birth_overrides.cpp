#include "records/birth_overrides.h"

#include "records/field_readers.h"

namespace hv {

namespace {

struct IntegerMember {
    const char* key;
    std::optional<int64_t> BirthOverrides::*member;
};

constexpr IntegerMember kIntegers[] = {
    {"arm", &BirthOverrides::arm},
    {"attackTick", &BirthOverrides::attackTick},
    {"challenge", &BirthOverrides::challenge},
    {"color", &BirthOverrides::color},
    {"deadline", &BirthOverrides::deadline},
    {"finaleCycle", &BirthOverrides::finaleCycle},
    {"holdoutObjective", &BirthOverrides::holdoutObjective},
    {"impactTick", &BirthOverrides::impactTick},
    {"index", &BirthOverrides::index},
    {"mark", &BirthOverrides::mark},
    {"markX", &BirthOverrides::markX},
    {"markY", &BirthOverrides::markY},
    {"nextHook", &BirthOverrides::nextHook},
    {"originX", &BirthOverrides::originX},
    {"originY", &BirthOverrides::originY},
    {"shield", &BirthOverrides::shield},
    {"siegeTicket", &BirthOverrides::siegeTicket},
    {"socket", &BirthOverrides::socket},
    {"supportGeneration", &BirthOverrides::supportGeneration},
    {"supportOwner", &BirthOverrides::supportOwner},
    {"supportSlot", &BirthOverrides::supportSlot},
    {"vent", &BirthOverrides::vent},
    {"visit", &BirthOverrides::visit},
    {"wing", &BirthOverrides::wing},
};

struct BooleanMember {
    const char* key;
    std::optional<bool> BirthOverrides::*member;
};

constexpr BooleanMember kBooleans[] = {
    {"playerSeeking", &BirthOverrides::playerSeeking},
    {"supportMember", &BirthOverrides::supportMember},
};

} // namespace

bool read_birth_overrides(const NativeValue& value, std::optional<BirthOverrides>& out) {
    if (value.kind != ValueKind::MAP) return false;
    BirthOverrides rec;
    int64_t counter = 0;
    for (const IntegerMember& m : kIntegers) {
        if (!native_take(value, m.key, rec.*(m.member), counter)) return false;
    }
    for (const BooleanMember& m : kBooleans) {
        if (!native_take(value, m.key, rec.*(m.member), counter)) return false;
    }
    if (!native_take(value, "art", rec.art, counter)) return false;
    if (!native_all_taken(value, counter)) return false;
    out = std::move(rec);
    return true;
}

NativeValue write_birth_overrides(const BirthOverrides& record) {
    NativeValue out = NativeValue::map();
    for (const IntegerMember& m : kIntegers) {
        if (const std::optional<int64_t>& v = record.*(m.member)) out.append_field(m.key, NativeValue::integer(*v));
    }
    for (const BooleanMember& m : kBooleans) {
        if (const std::optional<bool>& v = record.*(m.member)) out.append_field(m.key, NativeValue::boolean(*v));
    }
    if (record.art) out.append_field("art", NativeValue::text(*record.art));
    out.sort_fields();
    return out;
}

} // namespace hv
