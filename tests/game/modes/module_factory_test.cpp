#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "game/support/test_module.h"
#include "modes/module_factory.h"

namespace hv::tick {
namespace {

NativeValue tree_with_module(NativeValue module) {
    NativeValue tree = NativeValue::map();
    tree.append_field("activity_count", NativeValue::integer(1));
    tree.append_field("module", std::move(module));
    return tree;
}

NativeValue tree_with_id(const std::string& id) {
    NativeValue module = NativeValue::map();
    module.append_field("id", NativeValue::text(id));
    return tree_with_module(std::move(module));
}

TEST(ModuleFactory, MissingOrMistypedIdIsRefused) {
    NativeValue integer_id = NativeValue::map();
    integer_id.append_field("id", NativeValue::integer(7));
    const NativeValue trees[] = {
        NativeValue::map(),
        tree_with_module(NativeValue::map()),
        tree_with_module(std::move(integer_id)),
        tree_with_module(NativeValue::text("shear")),
        NativeValue::array(),
    };
    for (const NativeValue& tree : trees) {
        std::string error = "before";
        EXPECT_EQ(make_module(tree, error), nullptr);
        EXPECT_EQ(error, "module.id");
    }
}

TEST(ModuleFactory, EachIdReachesItsBuilder) {
    // Modes not in this build refuse with their own label; the holdout
    // builder takes every other id and reads its content.
    const struct {
        const char* id;
        const char* error;
    } cases[] = {
        {"slagworks", "holdout::read_prepared: module.shared"},
        {"impound", "module.prepared"},
        {"last-beacon", "module.prepared"},
        {"shear", "shear module"},
        {"Shear", "no native module for Shear"},
        {"crossfire-", "crossfire module"},
        {"crossfire-duel", "crossfire module"},
        {"crossfire", "no native module for crossfire"},
        {"ashfall-drift", "ashfall module"},
        {"slingshot-run", "slingshot module"},
        {"razorwake", "racing module"},
        {"zarudozo", "racing module"},
        {"drydock", "drydock module"},
        {"", "no native module for "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(make_module(tree_with_id(c.id), error), nullptr) << c.id;
        EXPECT_EQ(error, c.error) << c.id;
    }
}

// Test doubles standing in for the mode builders.
std::unique_ptr<Module> build_named(const NativeValue& tree, const std::string& prefix) {
    return std::make_unique<testing::BareModule>(prefix + tree.find("module")->find("id")->str);
}
std::unique_ptr<Module> build_crossfire(const NativeValue& tree, std::string&) { return build_named(tree, "x:"); }
std::unique_ptr<Module> build_ashfall(const NativeValue& tree, std::string&) { return build_named(tree, "a:"); }
std::unique_ptr<Module> build_slingshot(const NativeValue& tree, std::string&) { return build_named(tree, "s:"); }
std::unique_ptr<Module> build_holdout(const NativeValue& tree, std::string& error) {
    const std::string& id = tree.find("module")->find("id")->str;
    if (id == "slagworks") return build_named(tree, "h:");
    error = "no native module for " + id;
    return nullptr;
}
std::unique_ptr<Module> refuse_shear(const NativeValue&, std::string& error) {
    error = "shear geometry";
    return nullptr;
}

constexpr std::array<ModuleEntry, 4> kTable{{
    {"crossfire-", true, build_crossfire},
    {"ashfall-drift", false, build_ashfall},
    {"slingshot-run", false, build_slingshot},
    {"shear", false, refuse_shear},
}};

TEST(ModuleFactory, DispatchFollowsTheTableThenTheFallback) {
    struct Case {
        const char* id;
        const char* name;   // empty: refused
        const char* error;  // when refused
    };
    const Case cases[] = {
        {"crossfire-", "x:crossfire-", ""},
        {"crossfire-duel", "x:crossfire-duel", ""},
        {"crossfire", "", "no native module for crossfire"},
        {"ashfall-drift", "a:ashfall-drift", ""},
        {"slingshot-run", "s:slingshot-run", ""},  // same length as ashfall-drift
        {"ashfall-drifts", "", "no native module for ashfall-drifts"},
        {"Shear", "", "no native module for Shear"},
        {"shear", "", "shear geometry"},
        {"slagworks", "h:slagworks", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::unique_ptr<Module> m = make_module_from(tree_with_id(c.id), error, kTable, build_holdout);
        if (*c.name) {
            ASSERT_NE(m, nullptr) << c.id;
            EXPECT_EQ(m->name, c.name);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(m, nullptr) << c.id;
            EXPECT_EQ(error, c.error) << c.id;
        }
    }
    std::string error;
    EXPECT_EQ(make_module_from(tree_with_id("shear"), error, {}, nullptr), nullptr);
    EXPECT_EQ(error, "no native module for shear");
}

} // namespace
} // namespace hv::tick
