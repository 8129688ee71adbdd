#include "records/run_state.h"

#include <algorithm>
#include <utility>

#include "records/extra_fields.h"

namespace hv {

namespace {

[[nodiscard]] bool read_text_list(const NativeValue& value, std::vector<std::string>& out) {
    if (value.kind != ValueKind::ARRAY) return false;
    std::vector<std::string> texts;
    texts.reserve(value.items.size());
    for (const NativeValue& item : value.items) {
        if (item.kind != ValueKind::STRING) return false;
        texts.push_back(item.str);
    }
    out = std::move(texts);
    return true;
}

[[nodiscard]] bool read_integer(const NativeValue& map, std::string_view key, int64_t& out) {
    const NativeValue* v = map.find(key);
    if (!v || v->kind != ValueKind::INTEGER) return false;
    out = v->num;
    return true;
}

} // namespace

bool RunOptions::read(const NativeValue& value, RunOptions& out) {
    if (value.kind != ValueKind::MAP) return false;
    RunOptions options;
    for (const NativeField& field : value.fields) {
        if (field.first == "modifiers") {
            std::vector<std::string> modifiers;
            if (!read_text_list(field.second, modifiers)) return false;
            options.modifiers = std::move(modifiers);
        } else if (field.first == "race_hull") {
            if (field.second.kind != ValueKind::STRING) return false;
            options.race_hull = field.second.str;
        } else {
            if (field.second.kind != ValueKind::BOOLEAN || field.second.flag == 0) return false;
            options.flags.push_back(field.first);
        }
    }
    out = std::move(options);
    return true;
}

NativeValue RunOptions::write(const RunOptions& options) {
    NativeValue m = NativeValue::map();
    if (options.modifiers) {
        NativeValue list = NativeValue::array();
        for (const std::string& name : *options.modifiers) list.items.push_back(NativeValue::text(name));
        m.append_field("modifiers", std::move(list));
    }
    if (options.race_hull) m.append_field("race_hull", NativeValue::text(*options.race_hull));
    for (const std::string& flag : options.flags) m.append_field(flag, NativeValue::boolean(true));
    m.sort_fields();
    return m;
}

bool RunOptions::equals(const RunOptions& a, const RunOptions& b) {
    if (a.modifiers.has_value() != b.modifiers.has_value()) return false;
    if (a.modifiers && *a.modifiers != *b.modifiers) return false;
    if (a.race_hull != b.race_hull) return false;
    if (a.flags.size() != b.flags.size()) return false;
    for (const std::string& flag : a.flags) {
        if (std::find(b.flags.begin(), b.flags.end(), flag) == b.flags.end()) return false;
    }
    return true;
}

bool RunState::read(const NativeValue& value, RunState& out) {
    if (value.kind != ValueKind::MAP) return false;
    const NativeValue* id = value.find("id");
    if (!id || id->kind != ValueKind::STRING) return false;
    out.id = id->str;
    if (!read_integer(value, "index", out.index)) return false;
    if (!read_integer(value, "transitionTick", out.transitionTick)) return false;
    if (!read_integer(value, "waiting", out.waiting)) return false;
    if (!read_integer(value, "hold", out.hold)) return false;
    if (!read_integer(value, "start", out.start)) return false;

    out.deadline.reset();
    if (const NativeValue* deadline = value.find("deadline")) {
        if (deadline->kind != ValueKind::INTEGER) return false;
        out.deadline = deadline->num;
    }

    const NativeValue* reward = value.find("reward");
    if (!reward) return false;
    out.reward.reset();
    if (reward->kind != ValueKind::NIL) {
        RunReward r;
        if (!RunReward::read(*reward, r)) return false;
        out.reward = std::move(r);
    }

    out.options.reset();
    if (const NativeValue* options = value.find("options")) {
        RunOptions o;
        if (!RunOptions::read(*options, o)) return false;
        out.options = std::move(o);
    }

    collect_extra_fields(value,
                         {"id", "index", "transitionTick", "waiting", "hold", "reward", "start", "deadline", "options"},
                         out.extras);
    return true;
}

NativeValue RunState::write(const RunState& run) {
    NativeValue m = NativeValue::map();
    m.fields = run.extras;
    m.append_field("id", NativeValue::text(run.id));
    m.append_field("index", NativeValue::integer(run.index));
    m.append_field("transitionTick", NativeValue::integer(run.transitionTick));
    m.append_field("waiting", NativeValue::integer(run.waiting));
    m.append_field("hold", NativeValue::integer(run.hold));
    m.append_field("reward", run.reward ? RunReward::write(*run.reward) : NativeValue());
    m.append_field("start", NativeValue::integer(run.start));
    if (run.deadline) m.append_field("deadline", NativeValue::integer(*run.deadline));
    if (run.options) m.append_field("options", RunOptions::write(*run.options));
    m.sort_fields();
    return m;
}

} // namespace hv
