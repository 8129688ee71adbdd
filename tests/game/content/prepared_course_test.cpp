#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/prepared_course.h"
#include "game/support/threads.h"

namespace hv::racing {
namespace {

PreparedCourse course(const std::string& id) {
    PreparedCourse c;
    c.id = id;
    return c;
}

// The registry lives for the process: each test leaves it as it found it.
class PreparedCourseRegistry : public ::testing::Test {
protected:
    void TearDown() override { (void)release_courses(); }
};

TEST_F(PreparedCourseRegistry, PublishFindReplaceAndRelease) {
    EXPECT_EQ(find_prepared_course("harbour"), nullptr);
    std::shared_ptr<const PreparedCourse> first = publish_prepared_course(course("harbour"));
    EXPECT_EQ(find_prepared_course("harbour"), first);
    EXPECT_EQ(find_prepared_course("harbour-2"), nullptr);
    // A newer course under the same id replaces the older one for new readers.
    const std::shared_ptr<const PreparedCourse> second = publish_prepared_course(course("harbour"));
    EXPECT_NE(second, first);
    EXPECT_EQ(find_prepared_course("harbour"), second);
    // Only courses nobody else holds go.
    EXPECT_EQ(release_courses(), 0u);
    first.reset();
    EXPECT_EQ(release_courses(), 0u);  // the replaced one had already left the registry
    EXPECT_EQ(find_prepared_course("harbour"), second);
}

TEST_F(PreparedCourseRegistry, ReleaseDropsCoursesNobodyHolds) {
    publish_prepared_course(course("estuary"));
    EXPECT_EQ(release_courses(), 1u);
    EXPECT_EQ(find_prepared_course("estuary"), nullptr);
    EXPECT_EQ(release_courses(), 0u);
}

// Sessions publish and look up courses from their own threads; the registry
// is made on the first call, whichever thread makes it.
TEST_F(PreparedCourseRegistry, ConcurrentFirstUseAndPublishingFromManyThreads) {
    std::atomic<int> counter{0};
    const std::vector<std::shared_ptr<const PreparedCourse>> published = testt::on_threads(8, [&] {
        const std::string id = "lane-" + std::to_string(counter.fetch_add(1));
        std::shared_ptr<const PreparedCourse> mine = publish_prepared_course(course(id));
        EXPECT_EQ(find_prepared_course(id), mine);
        return mine;
    });
    std::set<std::string> ids;
    for (const std::shared_ptr<const PreparedCourse>& c : published) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(find_prepared_course(c->id), c);
        ids.insert(c->id);
    }
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_EQ(release_courses(), 0u);  // the test still holds every one
}

} // namespace
} // namespace hv::racing
