#include "records/tally_state.h"

#include "records/extra_fields.h"
#include "records/field_readers.h"

namespace hv::tally {

namespace {

constexpr size_t kFreshRows = 16;

[[nodiscard]] bool read_row(const NativeValue& item, SeatTally& row) {
    if (item.kind != ValueKind::MAP) return false;
    row = SeatTally{};
    if (!read_integer(item, "dealt", row.dealt) || !read_integer(item, "taken", row.taken) ||
        !read_integer(item, "kills", row.kills) || !read_integer(item, "deaths", row.deaths) ||
        !read_integer(item, "revives", row.revives) || !read_integer(item, "shots", row.shots) ||
        !read_integer(item, "hits", row.hits) || !read_integer(item, "score", row.score) ||
        !read_integer(item, "mult", row.mult) || !read_integer(item, "charge", row.charge) ||
        !read_integer(item, "touchTick", row.touchTick) || !read_integer(item, "multTick", row.multTick) ||
        !read_integer(item, "capTick", row.capTick)) {
        return false;
    }
    if (!read_int_list(item, "marks", row.marks)) return false;
    collect_extra_fields(item,
                         {"dealt", "taken", "kills", "deaths", "revives", "shots", "hits", "score", "mult", "charge",
                          "touchTick", "multTick", "capTick", "marks"},
                         row.extras);
    return true;
}

NativeValue write_row(const SeatTally& row) {
    NativeValue out = NativeValue::map();
    out.fields = row.extras;
    out.append_field("dealt", NativeValue::integer(row.dealt));
    out.append_field("taken", NativeValue::integer(row.taken));
    out.append_field("kills", NativeValue::integer(row.kills));
    out.append_field("deaths", NativeValue::integer(row.deaths));
    out.append_field("revives", NativeValue::integer(row.revives));
    out.append_field("shots", NativeValue::integer(row.shots));
    out.append_field("hits", NativeValue::integer(row.hits));
    out.append_field("score", NativeValue::integer(row.score));
    out.append_field("mult", NativeValue::integer(row.mult));
    out.append_field("charge", NativeValue::integer(row.charge));
    out.append_field("touchTick", NativeValue::integer(row.touchTick));
    out.append_field("multTick", NativeValue::integer(row.multTick));
    out.append_field("capTick", NativeValue::integer(row.capTick));
    out.append_field("marks", write_int_list(row.marks));
    out.sort_fields();
    return out;
}

} // namespace

TallyState TallyState::make() {
    TallyState state;
    state.ships.resize(kFreshRows);
    return state;
}

void TallyState::resize_ships(size_t count) { ships.resize(count); }

bool read_seat_tallies(const NativeValue& value, std::vector<SeatTally>& rows) {
    const NativeValue* ships = value.find("ships");
    if (!ships || ships->kind != ValueKind::ARRAY) return false;
    rows.clear();
    for (const NativeValue& item : ships->items) {
        SeatTally row;
        if (!read_row(item, row)) return false;
        rows.push_back(std::move(row));
    }
    return true;
}

NativeValue write_seat_tallies(const std::vector<SeatTally>& rows) {
    NativeValue out = NativeValue::array();
    for (const SeatTally& row : rows) out.items.push_back(write_row(row));
    return out;
}

bool TallyState::read(const NativeValue& value, TallyState& out) {
    if (value.kind != ValueKind::MAP) return false;
    if (!read_seat_tallies(value, out.ships)) return false;
    const NativeValue* show = value.find("show");
    if (!show || show->kind != ValueKind::BOOLEAN) return false;
    out.show = show->flag != 0;
    const NativeValue* over = value.find("over");
    if (!over || over->kind != ValueKind::BOOLEAN) return false;
    out.over = over->flag != 0;
    out.settleFrom.reset();
    if (const NativeValue* settle = value.find("settleFrom")) {
        if (settle->kind != ValueKind::INTEGER) return false;
        out.settleFrom = settle->num;
    }
    const NativeValue* legs = value.find("legs");
    if (!legs || legs->kind != ValueKind::ARRAY) return false;
    out.legs.clear();
    for (const NativeValue& item : legs->items) {
        if (item.kind != ValueKind::MAP) return false;
        LegTally leg;
        const NativeValue* id = item.find("id");
        if (!id || id->kind != ValueKind::STRING) return false;
        leg.id = id->str;
        if (!read_seat_tallies(item, leg.ships)) return false;
        collect_extra_fields(item, {"id", "ships"}, leg.extras);
        out.legs.push_back(std::move(leg));
    }
    collect_extra_fields(value, {"ships", "legs", "show", "over", "settleFrom"}, out.extras);
    return true;
}

NativeValue TallyState::write(const TallyState& state) {
    NativeValue out = NativeValue::map();
    out.fields = state.extras;
    out.append_field("ships", write_seat_tallies(state.ships));
    NativeValue legs = NativeValue::array();
    for (const LegTally& leg : state.legs) {
        NativeValue map = NativeValue::map();
        map.fields = leg.extras;
        map.append_field("id", NativeValue::text(leg.id));
        map.append_field("ships", write_seat_tallies(leg.ships));
        map.sort_fields();
        legs.items.push_back(std::move(map));
    }
    out.append_field("legs", std::move(legs));
    out.append_field("show", NativeValue::boolean(state.show));
    out.append_field("over", NativeValue::boolean(state.over));
    if (state.settleFrom) out.append_field("settleFrom", NativeValue::integer(*state.settleFrom));
    out.sort_fields();
    return out;
}

} // namespace hv::tally
