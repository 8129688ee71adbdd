#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "coverage/field_classification.h"

namespace hv::racing {

// A compiled racing course as the registry shares it. Holds what the
// prepared tree reader needs so far: the coverage of its document.
struct PreparedCourse {
    std::string id;
    CourseCoverage coverage;
};

// The course registered under the id, or null; takes the registry's lock.
[[nodiscard]] std::shared_ptr<const PreparedCourse> find_prepared_course(std::string_view id);

// Registers the course under its id, replacing an older one; returns the
// shared course.
std::shared_ptr<const PreparedCourse> publish_prepared_course(PreparedCourse course);

// Drops every course that nobody else holds; returns how many went.
size_t release_courses();

} // namespace hv::racing
