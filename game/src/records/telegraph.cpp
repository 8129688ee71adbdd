#include "records/telegraph.h"

#include <utility>

namespace hv {

bool read_telegraph_notes(const NativeValue& value, TelegraphNotes& out) {
    if (value.kind != ValueKind::MAP) return false;
    TelegraphNotes n;
    int64_t taken = 0;
    if (!native_take(value, "arm", n.arm, taken)) return false;
    if (!native_take(value, "attackTick", n.attackTick, taken)) return false;
    if (!native_take(value, "by", n.by, taken)) return false;
    if (!native_take(value, "carry", n.carry, taken)) return false;
    if (!native_take(value, "damagesObjectives", n.damagesObjectives, taken)) return false;
    if (!native_take(value, "lastLaugh", n.lastLaugh, taken)) return false;
    if (!native_take(value, "objective", n.objective, taken)) return false;
    if (!native_take(value, "owned", n.owned, taken)) return false;
    if (!native_take(value, "siegeOwner", n.siegeOwner, taken)) return false;
    if (!native_take(value, "sourceKind", n.sourceKind, taken)) return false;
    if (!native_take(value, "spawner", n.spawner, taken)) return false;
    if (!native_take(value, "stomp", n.stomp, taken)) return false;
    if (!native_take(value, "supportOwner", n.supportOwner, taken)) return false;
    if (!native_all_taken(value, taken)) return false;
    out = std::move(n);
    return true;
}

NativeValue write_telegraph_notes(const TelegraphNotes& n) {
    // Members are declared in key order, so the map comes out sorted.
    NativeValue m = NativeValue::map();
    if (n.arm) m.append_field("arm", NativeValue::integer(*n.arm));
    if (n.attackTick) m.append_field("attackTick", NativeValue::integer(*n.attackTick));
    if (n.by) m.append_field("by", NativeValue::text(*n.by));
    if (n.carry) m.append_field("carry", NativeValue::integer(*n.carry));
    if (n.damagesObjectives) m.append_field("damagesObjectives", NativeValue::boolean(*n.damagesObjectives));
    if (n.lastLaugh) m.append_field("lastLaugh", NativeValue::boolean(*n.lastLaugh));
    if (n.objective) m.append_field("objective", NativeValue::integer(*n.objective));
    if (n.owned) m.append_field("owned", NativeValue::boolean(*n.owned));
    if (n.siegeOwner) m.append_field("siegeOwner", NativeValue::integer(*n.siegeOwner));
    if (n.sourceKind) m.append_field("sourceKind", NativeValue::text(*n.sourceKind));
    if (n.spawner) m.append_field("spawner", NativeValue::integer(*n.spawner));
    if (n.stomp) m.append_field("stomp", NativeValue::boolean(*n.stomp));
    if (n.supportOwner) m.append_field("supportOwner", NativeValue::integer(*n.supportOwner));
    return m;
}

bool read_telegraph(const NativeValue& value, TelegraphRecord& out) {
    if (value.kind != ValueKind::MAP) return false;
    TelegraphRecord t;
    int64_t taken = 0;
    if (!read_body_core(value, t.body, taken)) return false;
    if (!t.body.r) return false;
    if (!native_take(value, "fillFor", t.fillFor, taken)) return false;
    if (!native_take(value, "fillTotal", t.fillTotal, taken)) return false;
    if (!native_take(value, "dmg", t.dmg, taken)) return false;
    if (!native_take(value, "flashFor", t.flashFor, taken)) return false;
    if (!native_take(value, "chargeHoldFor", t.chargeHoldFor, taken)) return false;
    if (!native_take(value, "len", t.len, taken)) return false;
    if (const NativeValue* tri = value.find("triangle")) {
        if (tri->kind != ValueKind::ARRAY || tri->items.size() != 3) return false;
        std::vector<Vec> corners;
        for (const NativeValue& item : tri->items) {
            if (item.kind != ValueKind::FIXED_VECTOR) return false;
            corners.push_back(Vec{item.x, item.y});
        }
        t.triangle = std::move(corners);
        ++taken;
    }
    if (const NativeValue* notes = value.find("k")) {
        TelegraphNotes n;
        if (!read_telegraph_notes(*notes, n)) return false;
        t.k = std::move(n);
        ++taken;
    }
    if (!native_all_taken(value, taken)) return false;
    out = std::move(t);
    return true;
}

NativeValue write_telegraph(const TelegraphRecord& t) {
    NativeValue m;
    write_body_core(t.body, m);
    m.append_field("fillFor", NativeValue::integer(t.fillFor));
    m.append_field("fillTotal", NativeValue::integer(t.fillTotal));
    m.append_field("dmg", NativeValue::integer(t.dmg));
    m.append_field("flashFor", NativeValue::integer(t.flashFor));
    if (t.triangle) {
        NativeValue corners = NativeValue::array();
        for (const Vec& c : *t.triangle) corners.items.push_back(NativeValue::vector(c));
        m.append_field("triangle", std::move(corners));
    }
    if (t.k) m.append_field("k", write_telegraph_notes(*t.k));
    if (t.chargeHoldFor) m.append_field("chargeHoldFor", NativeValue::integer(*t.chargeHoldFor));
    if (t.len) m.append_field("len", NativeValue::integer(*t.len));
    m.sort_fields();
    return m;
}

TelegraphNotes make_last_laugh_notes(int64_t enemy_id) {
    TelegraphNotes notes;
    notes.by = "hazard:last-laugh";
    notes.lastLaugh = true;
    notes.siegeOwner = enemy_id;
    return notes;
}

} // namespace hv
