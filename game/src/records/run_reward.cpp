#include "records/run_reward.h"

#include <utility>

#include "records/field_readers.h"

namespace hv {

bool RunReward::read(const NativeValue& value, RunReward& out) {
    if (value.kind != ValueKind::MAP || value.fields.size() != 5) return false;
    const NativeValue* encounter = value.find("encounterId");
    const NativeValue* offers = value.find("offers");
    const NativeValue* picks = value.find("picks");
    const NativeValue* rerolls = value.find("rerolls");
    const NativeValue* at_leg = value.find("atLeg");
    if (!encounter || encounter->kind != ValueKind::STRING) return false;
    if (!offers || offers->kind != ValueKind::ARRAY) return false;
    if (!picks || picks->kind != ValueKind::ARRAY) return false;
    if (!rerolls || rerolls->kind != ValueKind::ARRAY) return false;
    if (!at_leg || at_leg->kind != ValueKind::BOOLEAN) return false;

    RunReward r;
    r.encounterId = encounter->str;
    for (const NativeValue& offer : offers->items) {
        if (offer.kind == ValueKind::NIL) {
            r.offers.emplace_back();
            continue;
        }
        if (offer.kind != ValueKind::ARRAY) return false;
        std::vector<std::string> ids;
        for (const NativeValue& id : offer.items) {
            if (id.kind != ValueKind::STRING) return false;
            ids.push_back(id.str);
        }
        r.offers.emplace_back(std::move(ids));
    }
    for (const NativeValue& pick : picks->items) {
        if (pick.kind == ValueKind::NIL) {
            r.picks.emplace_back();
        } else if (pick.kind == ValueKind::STRING) {
            r.picks.emplace_back(pick.str);
        } else {
            return false;
        }
    }
    if (!read_int_items(*rerolls, r.rerolls)) return false;
    r.atLeg = at_leg->flag != 0;
    out = std::move(r);
    return true;
}

NativeValue RunReward::write(const RunReward& reward) {
    NativeValue offers = NativeValue::array();
    for (const auto& offer : reward.offers) {
        if (!offer) {
            offers.items.emplace_back();
            continue;
        }
        NativeValue ids = NativeValue::array();
        for (const std::string& id : *offer) ids.items.push_back(NativeValue::text(id));
        offers.items.push_back(std::move(ids));
    }
    NativeValue picks = NativeValue::array();
    for (const auto& pick : reward.picks) picks.items.push_back(pick ? NativeValue::text(*pick) : NativeValue());
    NativeValue rerolls = write_int_list(reward.rerolls);

    // Already in canonical key order.
    NativeValue m = NativeValue::map();
    m.append_field("atLeg", NativeValue::boolean(reward.atLeg));
    m.append_field("encounterId", NativeValue::text(reward.encounterId));
    m.append_field("offers", std::move(offers));
    m.append_field("picks", std::move(picks));
    m.append_field("rerolls", std::move(rerolls));
    return m;
}

bool RunReward::settled(const RunReward& reward, const std::vector<bool>& seats) {
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (!seats[i]) continue;
        if (i < reward.picks.size() && reward.picks[i]) continue;
        if (i < reward.offers.size() && reward.offers[i] && reward.offers[i]->empty()) continue;
        return false;
    }
    return true;
}

} // namespace hv
