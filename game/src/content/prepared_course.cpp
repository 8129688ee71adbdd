#include "content/prepared_course.h"

#include <map>
#include <mutex>
#include <utility>

namespace hv::racing {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const PreparedCourse>, std::less<>> courses;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::shared_ptr<const PreparedCourse> find_prepared_course(std::string_view id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.courses.find(id);
    return it == r.courses.end() ? nullptr : it->second;
}

std::shared_ptr<const PreparedCourse> publish_prepared_course(PreparedCourse course) {
    auto shared = std::make_shared<const PreparedCourse>(std::move(course));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.courses[shared->id] = shared;
    return shared;
}

size_t release_courses() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    size_t removed = 0;
    for (auto it = r.courses.begin(); it != r.courses.end();) {
        if (it->second.use_count() == 1) {
            it = r.courses.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

} // namespace hv::racing
