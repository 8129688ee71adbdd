#include "records/ship_record.h"

#include <utility>

#include "base/fatal.h"
#include "records/field_readers.h"

namespace hv {

namespace {

// Runs and upgrade lists are immutable, so every fresh record may share one empty value.
const std::shared_ptr<const std::vector<std::string>>& empty_upgrades() {
    static const auto list = std::make_shared<const std::vector<std::string>>();
    return list;
}

const std::shared_ptr<const ShipRun>& empty_run() {
    static const auto run = std::make_shared<const ShipRun>();
    return run;
}

struct IntegerField {
    const char* key;
    int64_t ShipRecord::*member;
};

// The always-written integers, in member order.
constexpr IntegerField kIntegers[] = {
    {"seat", &ShipRecord::seat},
    {"shield", &ShipRecord::shield},
    {"supersonicSince", &ShipRecord::supersonicSince},
    {"supersonicHold", &ShipRecord::supersonicHold},
    {"lastDamageTick", &ShipRecord::lastDamageTick},
    {"lastFireTick", &ShipRecord::lastFireTick},
    {"shotsFired", &ShipRecord::shotsFired},
    {"fireDebt", &ShipRecord::fireDebt},
    {"firePressTick", &ShipRecord::firePressTick},
    {"respawnIn", &ShipRecord::respawnIn},
    {"reviveProgress", &ShipRecord::reviveProgress},
    {"lastSigTick", &ShipRecord::lastSigTick},
    {"sigPressTick", &ShipRecord::sigPressTick},
    {"sigFor", &ShipRecord::sigFor},
    {"carryAction", &ShipRecord::carryAction},
    {"helpedBy", &ShipRecord::helpedBy},
    {"anchorShotX", &ShipRecord::anchorShotX},
    {"anchorShotY", &ShipRecord::anchorShotY},
    {"anchorShotDirX", &ShipRecord::anchorShotDirX},
    {"anchorShotDirY", &ShipRecord::anchorShotDirY},
    {"anchorShotLeft", &ShipRecord::anchorShotLeft},
    {"anchorHeldTicks", &ShipRecord::anchorHeldTicks},
    {"anchorBody", &ShipRecord::anchorBody},
    {"anchorOffX", &ShipRecord::anchorOffX},
    {"anchorOffY", &ShipRecord::anchorOffY},
    {"anchorX", &ShipRecord::anchorX},
    {"anchorY", &ShipRecord::anchorY},
    {"anchorLen", &ShipRecord::anchorLen},
    {"attune", &ShipRecord::attune},
    {"attuneFor", &ShipRecord::attuneFor},
    {"markedFor", &ShipRecord::markedFor},
    {"id", &ShipRecord::id},
    {"hp", &ShipRecord::hp},
};
static_assert(sizeof(kIntegers) / sizeof(kIntegers[0]) == 33);

struct FlagField {
    const char* key;
    bool ShipRecord::*member;
};

constexpr FlagField kFlags[] = {
    {"thrusting", &ShipRecord::thrusting},
    {"maneuvering", &ShipRecord::maneuvering},
    {"boosting", &ShipRecord::boosting},
    {"downed", &ShipRecord::downed},
    {"sigHeldPrev", &ShipRecord::sigHeldPrev},
    {"interactHeldPrev", &ShipRecord::interactHeldPrev},
    {"anchored", &ShipRecord::anchored},
    {"anchorExpired", &ShipRecord::anchorExpired},
    {"anchorShot", &ShipRecord::anchorShot},
};
static_assert(sizeof(kFlags) / sizeof(kFlags[0]) == 9);

struct OptionalField {
    const char* key;
    std::optional<int64_t> ShipRecord::*member;
};

constexpr OptionalField kOptionals[] = {
    {"sustainFromTick", &ShipRecord::sustainFromTick},
    {"respawnTick", &ShipRecord::respawnTick},
    {"revivedTick", &ShipRecord::revivedTick},
    {"respawnPendingAt", &ShipRecord::respawnPendingAt},
    {"respawnShownAt", &ShipRecord::respawnShownAt},
    {"warpTick", &ShipRecord::warpTick},
    {"warpWell", &ShipRecord::warpWell},
    {"inboundMilli", &ShipRecord::inboundMilli},
    {"attuneTick", &ShipRecord::attuneTick},
    {"markedTick", &ShipRecord::markedTick},
    {"r", &ShipRecord::r},
    {"gone", &ShipRecord::gone},
};

} // namespace

ShipRun::ShipRun() : upgrades(empty_upgrades()) {}

ShipRecord::ShipRecord() : run(empty_run()) {}

void ShipRecord::move_assign(ShipRecord& dst, ShipRecord&& src) {
    dst = std::move(src);
    src.hullId.clear();
    src.downBy.clear();
    src.sigChargeTicks.clear();
    src.run.reset();
    src.shapes.reset();
}

NativeValue write_ship_run(const ShipRun& run) {
    if (!run.upgrades) fatal("ship run without an upgrade list");
    NativeValue m = NativeValue::map();
    m.fields.reserve(2);
    m.append_field("anchor", NativeValue::boolean(run.anchor));
    NativeValue list = NativeValue::array();
    list.items.reserve(run.upgrades->size());
    for (const std::string& id : *run.upgrades) list.items.push_back(NativeValue::text(id));
    m.append_field("upgrades", std::move(list));
    return m;
}

bool read_ship_run(const NativeValue& value, ShipRun& out) {
    if (!value.is(ValueKind::MAP) || value.fields.size() != 2) return false;
    const NativeValue* upgrades = value.find("upgrades");
    const NativeValue* anchor = value.find("anchor");
    if (!upgrades || !anchor || !upgrades->is(ValueKind::ARRAY) || !anchor->is(ValueKind::BOOLEAN)) return false;
    auto list = std::make_shared<std::vector<std::string>>();
    list->reserve(upgrades->items.size());
    for (const NativeValue& item : upgrades->items) {
        if (!item.is(ValueKind::STRING)) return false;
        list->push_back(item.str);
    }
    out.upgrades = std::move(list);
    out.anchor = anchor->flag != 0;
    return true;
}

NativeValue write_ship(const ShipRecord& ship) {
    if (!ship.run) fatal("ship record without a run");
    NativeValue m = NativeValue::map();
    m.fields.reserve(65);
    for (const IntegerField& f : kIntegers) m.append_field(f.key, NativeValue::integer(ship.*f.member));
    for (const FlagField& f : kFlags) m.append_field(f.key, NativeValue::boolean(ship.*f.member));
    m.append_field("hullId", NativeValue::text(ship.hullId));
    m.append_field("downBy", NativeValue::text(ship.downBy));
    m.append_field("pos", NativeValue::vector(ship.pos));
    m.append_field("vel", NativeValue::vector(ship.vel));
    m.append_field("facing", NativeValue::vector(ship.facing));
    m.append_field("sigChargeTicks", write_int_list(ship.sigChargeTicks));
    m.append_field("run", write_ship_run(*ship.run));
    m.append_field("k", write_ship_extras(ship.k));
    for (const OptionalField& f : kOptionals) {
        const std::optional<int64_t>& v = ship.*f.member;
        if (v) m.append_field(f.key, NativeValue::integer(*v));
    }
    if (ship.sustainTo) m.append_field("sustainTo", NativeValue::vector(*ship.sustainTo));
    if (ship.track) m.append_field("track", write_ship_track(*ship.track));
    if (ship.shapes) m.append_field("shapes", write_shape_list(*ship.shapes));
    m.sort_fields();
    return m;
}

bool read_ship(const NativeValue& value, ShipRecord& out) {
    if (!value.is(ValueKind::MAP)) return false;
    ShipRecord rec;
    int64_t count = 0;
    for (const IntegerField& f : kIntegers) {
        if (!native_take(value, f.key, rec.*f.member, count)) return false;
    }
    for (const FlagField& f : kFlags) {
        if (!native_take(value, f.key, rec.*f.member, count)) return false;
    }
    if (!native_take(value, "hullId", rec.hullId, count) ||
        !native_take(value, "downBy", rec.downBy, count) ||
        !native_take(value, "pos", rec.pos, count) || !native_take(value, "vel", rec.vel, count) ||
        !native_take(value, "facing", rec.facing, count)) {
        return false;
    }
    const NativeValue* charges = value.find("sigChargeTicks");
    if (!charges || !read_int_items(*charges, rec.sigChargeTicks)) return false;
    const NativeValue* run = value.find("run");
    if (!run) return false;
    auto fresh_run = std::make_shared<ShipRun>();
    if (!read_ship_run(*run, *fresh_run)) return false;
    rec.run = std::move(fresh_run);
    const NativeValue* k = value.find("k");
    if (!k || !read_ship_extras(*k, rec.k)) return false;
    count += 3;

    for (const OptionalField& f : kOptionals) {
        if (!native_take(value, f.key, rec.*f.member, count)) return false;
    }
    if (!native_take(value, "sustainTo", rec.sustainTo, count)) return false;
    if (const NativeValue* track = value.find("track")) {
        ShipTrack t;
        if (!read_ship_track(*track, t)) return false;
        rec.track = std::move(t);
        ++count;
    }
    if (const NativeValue* shapes = value.find("shapes")) {
        if (!read_shape_list(*shapes, rec.shapes)) return false;
        ++count;
    }
    // A foreign or repeated key leaves the count short of the field count.
    if (!native_all_taken(value, count)) return false;
    ShipRecord::move_assign(out, std::move(rec));
    return true;
}

} // namespace hv
