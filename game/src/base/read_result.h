#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace hv {

// Why a reader turned outside input away.
struct Refusal {
    std::string reason;
};

// What a reader of outside input answers: accepted, or refused with a reason
// the caller can pass on. Callers that only need yes or no test it like a bool.
class [[nodiscard]] ReadResult {
public:
    ReadResult() = default;
    // Implicit, so a reader can return a refusal as it is.
    ReadResult(Refusal refusal) : refused_(true), reason_(std::move(refusal.reason)) {}  // NOLINT

    [[nodiscard]] bool ok() const { return !refused_; }
    explicit operator bool() const { return !refused_; }
    // Empty when accepted.
    [[nodiscard]] const std::string& reason() const { return reason_; }

    // Puts where the fault was found in front of the reason ("<where>: <reason>").
    ReadResult& within(std::string_view where) {
        if (refused_) reason_.insert(0, std::string(where) + ": ");
        return *this;
    }

private:
    bool refused_ = false;
    std::string reason_;
};

// A refusal whose reason is the given texts joined.
[[nodiscard]] inline Refusal refuse(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string reason;
    reason.reserve(a.size() + b.size() + c.size());
    reason.append(a).append(b).append(c);
    return Refusal{std::move(reason)};
}

} // namespace hv
