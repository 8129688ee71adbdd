#include "records/ship_track.h"

#include <utility>

#include "records/field_readers.h"

namespace hv {

namespace {

[[nodiscard]] bool item_kind(int64_t code) { return code >= 0 && code <= ShipTrack::kItemKindMax; }

} // namespace

bool read_ship_track(const NativeValue& value, ShipTrack& out) {
    if (value.kind != ValueKind::MAP) return false;
    ShipTrack t;
    int64_t taken = 0;
    bool ok = native_take(value, "held", t.held, taken) && native_take(value, "kind", t.kind, taken) &&
              native_take(value, "ward", t.ward, taken) &&
              native_take(value, "wardUntil", t.wardUntil, taken) &&
              native_take(value, "active", t.active, taken) &&
              native_take(value, "until", t.until, taken) &&
              native_take(value, "gotTick", t.gotTick, taken) &&
              native_take(value, "useTick", t.useTick, taken) &&
              native_take(value, "useKind", t.useKind, taken) &&
              native_take(value, "winchTarget", t.winchTarget, taken) &&
              native_take(value, "winchX", t.winchX, taken) &&
              native_take(value, "winchY", t.winchY, taken) &&
              native_take(value, "spinUntil", t.spinUntil, taken) &&
              native_take(value, "lockUntil", t.lockUntil, taken) &&
              native_take(value, "hitId", t.hitId, taken) &&
              native_take(value, "claim", t.claim, taken) &&
              native_take(value, "claimD", t.claimD, taken) &&
              native_take(value, "nextGate", t.nextGate, taken) &&
              native_take(value, "laps", t.laps, taken) &&
              native_take(value, "recoveredAt", t.recoveredAt, taken) &&
              native_take(value, "wallHitTick", t.wallHitTick, taken) &&
              native_take(value, "surface", t.surface, taken) &&
              native_take(value, "hitKey", t.hitKey, taken) &&
              native_take(value, "finishTick", t.finishTick, taken);
    if (!ok || !native_all_taken(value, taken)) return false;
    if (!item_kind(t.kind) || !item_kind(t.active) || !item_kind(t.useKind)) return false;
    out = std::move(t);
    return true;
}

NativeValue write_ship_track(const ShipTrack& t) {
    NativeValue m = NativeValue::map();
    m.append_field("held", NativeValue::boolean(t.held));
    m.append_field("kind", NativeValue::integer(t.kind));
    m.append_field("ward", NativeValue::boolean(t.ward));
    m.append_field("wardUntil", NativeValue::integer(t.wardUntil));
    m.append_field("active", NativeValue::integer(t.active));
    m.append_field("until", NativeValue::integer(t.until));
    m.append_field("gotTick", NativeValue::integer(t.gotTick));
    m.append_field("useTick", NativeValue::integer(t.useTick));
    m.append_field("useKind", NativeValue::integer(t.useKind));
    m.append_field("winchTarget", NativeValue::integer(t.winchTarget));
    m.append_field("winchX", NativeValue::integer(t.winchX));
    m.append_field("winchY", NativeValue::integer(t.winchY));
    m.append_field("spinUntil", NativeValue::integer(t.spinUntil));
    m.append_field("lockUntil", NativeValue::integer(t.lockUntil));
    m.append_field("hitId", NativeValue::integer(t.hitId));
    m.append_field("claim", NativeValue::integer(t.claim));
    m.append_field("claimD", NativeValue::integer(t.claimD));
    m.append_field("nextGate", NativeValue::integer(t.nextGate));
    m.append_field("laps", NativeValue::integer(t.laps));
    m.append_field("recoveredAt", NativeValue::integer(t.recoveredAt));
    if (t.wallHitTick) m.append_field("wallHitTick", NativeValue::integer(*t.wallHitTick));
    if (t.surface) m.append_field("surface", NativeValue::integer(*t.surface));
    if (t.hitKey) m.append_field("hitKey", NativeValue::text(*t.hitKey));
    if (t.finishTick) m.append_field("finishTick", NativeValue::integer(*t.finishTick));
    m.sort_fields();
    return m;
}

} // namespace hv
