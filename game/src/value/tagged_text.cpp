#include "value/tagged_text.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "value/decimal.h"
#include "value/json_string.h"
#include "value/sha256.h"

namespace hv {

namespace {

void append_int(std::string& out, int64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// ["i","<decimal>"]
void append_tagged_int(std::string& out, int64_t v) {
    out.append("[\"i\",\"");
    append_int(out, v);
    out.append("\"]");
}

bool strictly_ascending(const NativeFields& fields) {
    for (size_t i = 1; i < fields.size(); ++i) {
        if (!key_less(fields[i - 1].first, fields[i].first)) return false;
    }
    return true;
}

void write_field(TaggedWriter& writer, const NativeField& field, bool first) {
    writer.flush();
    std::string& out = *writer.out;
    if (!first) out.push_back(',');
    out.push_back('[');
    append_json_string(out, field.first, ControlEscapes::canonical);
    out.push_back(',');
    field.second.write_tagged_to(writer);
    out.push_back(']');
}

} // namespace

void TaggedWriter::flush() {
    if (hasher == nullptr || out->size() < kFlushAt) return;
    hasher->update(out->data(), out->size());
    out->clear();
}

void NativeValue::write_tagged(std::string& out) const {
    TaggedWriter writer;
    writer.out = &out;
    write_tagged_to(writer);
}

bool append_tagged_scalar(std::string& out, const NativeValue& value) {
    switch (value.kind) {
    case ValueKind::NIL: out.append("[\"n\"]"); return true;
    case ValueKind::BOOLEAN: out.append(value.flag ? "[\"b\",true]" : "[\"b\",false]"); return true;
    case ValueKind::INTEGER: append_tagged_int(out, value.num); return true;
    case ValueKind::FLOAT:
        out.append("[\"q\",\"");
        out.append(decimal_to_string(value));
        out.append("\"]");
        return true;
    case ValueKind::FIXED_VECTOR:
        out.append("[\"fxv\",");
        append_tagged_int(out, value.x);
        out.push_back(',');
        append_tagged_int(out, value.y);
        out.push_back(']');
        return true;
    default: return false;
    }
}

void NativeValue::write_tagged_to(TaggedWriter& writer) const {
    std::string& out = *writer.out;  // flushing empties it but keeps the object
    if (append_tagged_scalar(out, *this)) return;
    switch (kind) {
    case ValueKind::STRING:
        out.append("[\"s\",");
        append_json_string(out, str, ControlEscapes::canonical);
        out.push_back(']');
        return;
    case ValueKind::VECTOR:
        out.append("[\"v2\"");
        for (const NativeValue& item : items) {
            out.push_back(',');
            item.write_tagged_to(writer);
        }
        out.push_back(']');
        return;
    case ValueKind::ARRAY:
        out.append("[\"a\",[");
        for (size_t i = 0; i < items.size(); ++i) {
            writer.flush();
            if (i > 0) out.push_back(',');
            items[i].write_tagged_to(writer);
        }
        out.append("]]");
        return;
    case ValueKind::MAP:
        out.append("[\"d\",[");
        if (strictly_ascending(fields)) {
            for (size_t i = 0; i < fields.size(); ++i) write_field(writer, fields[i], i == 0);
        } else {
            std::vector<const NativeField*> order;
            order.reserve(fields.size());
            for (const NativeField& f : fields) order.push_back(&f);
            std::stable_sort(order.begin(), order.end(),
                             [](const NativeField* a, const NativeField* b) { return key_less(a->first, b->first); });
            bool first = true;
            for (size_t i = 0; i < order.size(); ++i) {
                // Of a run of equal keys only the one stored last is written.
                if (i + 1 < order.size() && order[i + 1]->first == order[i]->first) continue;
                write_field(writer, *order[i], first);
                first = false;
            }
        }
        out.append("]]");
        return;
    default: return;  // scalars are written above; other kinds do not exist
    }
}

void NativeValue::duplicate_keys(const std::string& path, std::vector<std::string>& found) const {
    if (kind == ValueKind::VECTOR || kind == ValueKind::ARRAY) {
        for (size_t i = 0; i < items.size(); ++i) {
            std::string sub = path;
            sub.push_back('[');
            append_int(sub, static_cast<int64_t>(i));
            sub.push_back(']');
            items[i].duplicate_keys(sub, found);
        }
        return;
    }
    if (kind != ValueKind::MAP) return;
    // Small maps scan backwards; large ones keep a set so the report stays linear.
    constexpr size_t kScanLimit = 16;
    std::unordered_set<std::string_view> seen;
    const bool use_set = fields.size() > kScanLimit;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& key = fields[i].first;
        bool repeats = false;
        if (use_set) {
            repeats = !seen.insert(std::string_view(key)).second;
        } else {
            for (size_t j = 0; j < i && !repeats; ++j) repeats = fields[j].first == key;
        }
        std::string sub = path;
        sub.push_back('.');
        sub.append(key);
        if (repeats) found.push_back(sub);
        fields[i].second.duplicate_keys(sub, found);
    }
}

} // namespace hv
