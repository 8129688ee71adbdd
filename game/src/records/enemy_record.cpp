#include "records/enemy_record.h"

#include "records/enemy_state_codec.h"
#include "records/field_readers.h"

namespace hv {

namespace {

struct OptionalInteger {
    const char* key;
    std::optional<int64_t> EnemyRecord::*member;
};

// Data-model order; the writer sorts afterwards.
constexpr OptionalInteger kOptionalIntegers[] = {
    {"guard", &EnemyRecord::guard},         {"guardMax", &EnemyRecord::guardMax},
    {"guardR", &EnemyRecord::guardR},       {"guardBreakTick", &EnemyRecord::guardBreakTick},
    {"emergeFor", &EnemyRecord::emergeFor}, {"contactFor", &EnemyRecord::contactFor},
    {"hpScale", &EnemyRecord::hpScale},     {"killer", &EnemyRecord::killer},
    {"seats", &EnemyRecord::seats},         {"spawner", &EnemyRecord::spawner},
    {"parent", &EnemyRecord::parent},       {"warpTick", &EnemyRecord::warpTick},
    {"warpWell", &EnemyRecord::warpWell},   {"pinnedFor", &EnemyRecord::pinnedFor},
    {"navAt", &EnemyRecord::navAt},         {"tidalFor", &EnemyRecord::tidalFor},
    {"r", &EnemyRecord::r},                 {"gone", &EnemyRecord::gone},
};

struct RequiredInteger {
    const char* key;
    int64_t EnemyRecord::*member;
};

constexpr RequiredInteger kRequiredIntegers[] = {
    {"id", &EnemyRecord::id},
    {"hp", &EnemyRecord::hp},
    {"wp", &EnemyRecord::wp},
    {"phase", &EnemyRecord::phase},
    {"phaseTick", &EnemyRecord::phaseTick},
    {"target", &EnemyRecord::target},
    {"volleyFired", &EnemyRecord::volleyFired},
    {"despawnCause", &EnemyRecord::despawnCause},
    {"hitTick", &EnemyRecord::hitTick},
    {"frozenFor", &EnemyRecord::frozenFor},
    {"taunter", &EnemyRecord::taunter},
    {"tauntFor", &EnemyRecord::tauntFor},
};

struct RequiredVector {
    const char* key;
    Vec EnemyRecord::*member;
};

constexpr RequiredVector kRequiredVectors[] = {
    {"pos", &EnemyRecord::pos},
    {"vel", &EnemyRecord::vel},
    {"facing", &EnemyRecord::facing},
    {"home", &EnemyRecord::home},
};

} // namespace

bool read_enemy_record(const NativeValue& value, EnemyRecord& out) {
    if (value.kind != ValueKind::MAP) return false;
    const NativeValue* kind_value = value.find("kind");
    const NativeValue* k = value.find("k");
    if (!kind_value || !k || kind_value->kind != ValueKind::STRING || k->kind != ValueKind::MAP) return false;

    EnemyRecord rec;
    if (!parse_enemy_kind(kind_value->str, rec.kind)) return false;
    if (!restore(rec.kind, *k, rec.common, rec.state)) return false;

    int64_t counter = 2;  // "kind" and "k"
    for (const RequiredInteger& f : kRequiredIntegers) {
        if (!native_take(value, f.key, rec.*(f.member), counter)) return false;
    }
    if (static_cast<uint64_t>(rec.despawnCause) >= 5) return false;
    // A repair drone mends (wp 4) or patrols one of four points.
    if (rec.kind == EnemyKind::REPAIR_DRONE && static_cast<uint64_t>(rec.wp) > 4) return false;
    for (const RequiredVector& f : kRequiredVectors) {
        if (!native_take(value, f.key, rec.*(f.member), counter)) return false;
    }
    for (const OptionalInteger& f : kOptionalIntegers) {
        if (!native_take(value, f.key, rec.*(f.member), counter)) return false;
    }
    if (!native_take(value, "pinnedPos", rec.pinnedPos, counter)) return false;

    if (const NativeValue* nav = value.find("navPath")) {
        if (nav->kind != ValueKind::ARRAY || nav->items.empty()) return false;
        std::vector<Vec> points;
        points.reserve(nav->items.size());
        for (const NativeValue& item : nav->items) {
            if (item.kind != ValueKind::FIXED_VECTOR) return false;
            points.push_back(Vec{item.x, item.y});
        }
        rec.navPath = std::move(points);
        ++counter;
    }
    if (const NativeValue* frail = value.find("frail")) {
        if (frail->kind != ValueKind::BOOLEAN || !frail->flag) return false;
        rec.frail = true;
        ++counter;
    }
    if (const NativeValue* seat_rule = value.find("seatRule")) {
        if (seat_rule->kind != ValueKind::INTEGER || (seat_rule->num != 1 && seat_rule->num != 2)) return false;
        rec.seatRule = seat_rule->num;
        ++counter;
    }
    if (const NativeValue* shapes = value.find("shapes")) {
        if (!read_shape_list(*shapes, rec.shapes)) return false;
        ++counter;
    }
    if (value.find("contributions") != nullptr) {
        std::vector<std::pair<std::string, int64_t>> pairs;
        if (!read_int_pairs(value, "contributions", pairs)) return false;
        rec.contributions = std::move(pairs);
        ++counter;
    }
    if (!native_all_taken(value, counter)) return false;
    out = std::move(rec);
    return true;
}

NativeValue enemy_to_native(const EnemyRecord& record) {
    NativeValue out = NativeValue::map();
    out.fields.reserve(48);
    out.append_field("kind", NativeValue::text(enemy_kind_name(record.kind)));
    out.append_field("k", capture(record.common, record.state));
    for (const RequiredInteger& f : kRequiredIntegers) out.append_field(f.key, NativeValue::integer(record.*(f.member)));
    for (const RequiredVector& f : kRequiredVectors) out.append_field(f.key, NativeValue::vector(record.*(f.member)));
    for (const OptionalInteger& f : kOptionalIntegers) {
        if (const std::optional<int64_t>& v = record.*(f.member)) out.append_field(f.key, NativeValue::integer(*v));
    }
    if (record.pinnedPos) out.append_field("pinnedPos", NativeValue::vector(*record.pinnedPos));
    if (record.navPath) {
        NativeValue nav = NativeValue::array();
        nav.items.reserve(record.navPath->size());
        for (const Vec& p : *record.navPath) nav.items.push_back(NativeValue::vector(p));
        out.append_field("navPath", std::move(nav));
    }
    if (record.frail) out.append_field("frail", NativeValue::boolean(true));
    if (record.seatRule != 0) out.append_field("seatRule", NativeValue::integer(record.seatRule));
    if (record.shapes) out.append_field("shapes", write_shape_list(*record.shapes));
    if (record.contributions) {
        NativeValue contributions = NativeValue::map();
        contributions.fields.reserve(record.contributions->size());
        for (const auto& [key, v] : *record.contributions) contributions.append_field(key, NativeValue::integer(v));
        contributions.sort_fields();
        out.append_field("contributions", std::move(contributions));
    }
    out.sort_fields();
    return out;
}

} // namespace hv

namespace hv {

EnemyRecord carry_enemy(const EnemyRecord& record) {
    EnemyRecord next(record);
    next.r.reset();
    next.shapes.reset();
    return next;
}

} // namespace hv
