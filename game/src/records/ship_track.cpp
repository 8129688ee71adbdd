#include "records/ship_track.h"

#include <utility>

#include "records/field_helpers.h"

namespace hv {

namespace {

bool item_kind_ok(int64_t code) { return static_cast<uint64_t>(code) <= static_cast<uint64_t>(kTrackItemKindMax); }

} // namespace

bool read_ship_track(const NativeValue& value, ShipTrack& out) {
    if (!value.is(ValueKind::MAP)) return false;
    ShipTrack t;
    int64_t n = 0;
    const bool ok = native_take_boolean(value, "held", t.held, n) && native_take_integer(value, "kind", t.kind, n) &&
                    native_take_boolean(value, "ward", t.ward, n) &&
                    native_take_integer(value, "wardUntil", t.wardUntil, n) &&
                    native_take_integer(value, "active", t.active, n) &&
                    native_take_integer(value, "until", t.until, n) &&
                    native_take_integer(value, "gotTick", t.gotTick, n) &&
                    native_take_integer(value, "useTick", t.useTick, n) &&
                    native_take_integer(value, "useKind", t.useKind, n) &&
                    native_take_integer(value, "winchTarget", t.winchTarget, n) &&
                    native_take_integer(value, "winchX", t.winchX, n) &&
                    native_take_integer(value, "winchY", t.winchY, n) &&
                    native_take_integer(value, "spinUntil", t.spinUntil, n) &&
                    native_take_integer(value, "lockUntil", t.lockUntil, n) &&
                    native_take_integer(value, "hitId", t.hitId, n) &&
                    native_take_integer(value, "claim", t.claim, n) &&
                    native_take_integer(value, "claimD", t.claimD, n) &&
                    native_take_integer(value, "nextGate", t.nextGate, n) &&
                    native_take_integer(value, "laps", t.laps, n) &&
                    native_take_integer(value, "recoveredAt", t.recoveredAt, n) &&
                    native_take_optional_integer(value, "wallHitTick", t.wallHitTick, n) &&
                    native_take_optional_integer(value, "surface", t.surface, n) &&
                    native_take_optional_text(value, "hitKey", t.hitKey, n) &&
                    native_take_optional_integer(value, "finishTick", t.finishTick, n);
    if (!ok || !native_all_taken(value, n)) return false;
    if (!item_kind_ok(t.kind) || !item_kind_ok(t.active) || !item_kind_ok(t.useKind)) return false;
    out = std::move(t);
    return true;
}

NativeValue write_ship_track(const ShipTrack& t) {
    NativeValue m = NativeValue::map();
    m.fields.reserve(24);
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
