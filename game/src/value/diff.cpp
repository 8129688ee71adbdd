#include "value/diff.h"

#include "value/stored_tagged_text.h"

namespace hv {

namespace {

std::string kind_text(ValueKind k) { return std::to_string(static_cast<unsigned>(k)); }

// Maps inside a canonical copy are already sorted, so only the first map met
// on the way down is copied.
std::string diff_at(const NativeValue& a, const NativeValue& b, const std::string& path, bool canonical) {
    if (a.kind != b.kind) return path + ": kind " + kind_text(a.kind) + " vs " + kind_text(b.kind);
    switch (a.kind) {
    case ValueKind::VECTOR:
    case ValueKind::ARRAY: {
        if (a.items.size() != b.items.size()) {
            return path + ": size " + std::to_string(a.items.size()) + " vs " + std::to_string(b.items.size());
        }
        for (size_t i = 0; i < a.items.size(); ++i) {
            std::string d = diff_at(a.items[i], b.items[i], path + "[" + std::to_string(i) + "]", canonical);
            if (!d.empty()) return d;
        }
        return {};
    }
    case ValueKind::MAP: {
        if (!canonical) return diff_at(canonical_copy(a), canonical_copy(b), path, true);
        const NativeFields& fa = a.fields;
        const NativeFields& fb = b.fields;
        size_t o = 0;
        for (; o < fa.size(); ++o) {
            if (o >= fb.size()) return path + "." + fa[o].first + ": only in first";
            const std::string& ka = fa[o].first;
            const std::string& kb = fb[o].first;
            if (key_less(ka, kb)) return path + "." + ka + ": only in first";
            if (key_less(kb, ka)) return path + "." + kb + ": only in second";
            std::string d = diff_at(fa[o].second, fb[o].second, path + "." + ka, true);
            if (!d.empty()) return d;
        }
        if (o < fb.size()) return path + "." + fb[o].first + ": only in second";
        return {};
    }
    default:
        break;
    }
    if (a.equals(b)) return {};
    std::string message = path;
    message.append(": ");
    append_tagged_text(message, a);
    message.append(" vs ");
    append_tagged_text(message, b);
    return message;
}

} // namespace

std::string native_diff(const NativeValue& a, const NativeValue& b, const std::string& path) {
    return diff_at(a, b, path.empty() ? std::string("$") : path, false);
}

} // namespace hv
