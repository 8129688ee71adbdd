#include "core/variant/object_bridge.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class ObjectBridgeTest : public ObjectModelTest {
protected:
	VariantObjectBridge saved;
	ProbeBase *target = nullptr;

	void SetUp() override {
		ObjectModelTest::SetUp();
		saved = variant_object_bridge;
		target = memnew(ProbeBase);
		object_initialize_instance(target);
	}
	void TearDown() override {
		variant_object_bridge = saved;
		object_memdelete(target);
		event_log().clear();
		ObjectModelTest::TearDown();
	}
};

TEST_F(ObjectBridgeTest, TheObjectLayerInstallsEveryHook) {
	const VariantObjectBridge &b = variant_object_bridge;
	const void *hooks[] = { (void *)b.callp, (void *)b.has_method, (void *)b.get_method_argument_count,
		(void *)b.get_script, (void *)b.get_script_global_name, (void *)b.get_script_path, (void *)b.script_inherits,
		(void *)b.is_parent_class, (void *)b.emit_signalp, (void *)b.connect, (void *)b.disconnect,
		(void *)b.is_connected, (void *)b.has_connections, (void *)b.get_signal_connection_list, (void *)b.push_callable,
		(void *)b.has_builtin_method, (void *)b.get_builtin_method_argument_count, (void *)b.call_builtin_method,
		(void *)b.duplicate_resource, (void *)b.end_resource_duplication, (void *)b.get_property_list,
		(void *)b.get_property, (void *)b.set_property, (void *)b.can_instantiate, (void *)b.instantiate,
		(void *)b.script_exists, (void *)b.load_script, (void *)b.set_script, (void *)b.get_script_instance_base_type };
	static_assert(sizeof(hooks) / sizeof(hooks[0]) * sizeof(void *) == sizeof(VariantObjectBridge),
			"every hook is listed");
	for (const void *hook : hooks) {
		EXPECT_NE(hook, nullptr);
	}
}

// A cleared hook is reported by name, and the caller gives its fallback.
TEST_F(ObjectBridgeTest, MissingHookIsReportedThenTheFallbackReturned) {
	struct Case {
		const char *hook;
		std::function<void(VariantObjectBridge &)> clear;
		std::function<void(ProbeBase *)> use_and_check;
	};
	const Case cases[] = {
		{ "callp", [](VariantObjectBridge &b) { b.callp = nullptr; },
				[](ProbeBase *t) {
					Variant ret = 5;
					Callable::CallError ce;
					Callable(t, "get_class").callp(nullptr, 0, ret, ce);
					EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NO_METHOD);
					EXPECT_EQ(ret.get_type(), Variant::TYPE_NIL);
				} },
		{ "has_method", [](VariantObjectBridge &b) { b.has_method = nullptr; },
				[](ProbeBase *t) { EXPECT_FALSE(Callable(t, "get_class").is_valid()); } },
		{ "emit_signalp", [](VariantObjectBridge &b) { b.emit_signalp = nullptr; },
				[](ProbeBase *t) { EXPECT_EQ(Signal(t, "script_changed").emit(nullptr, 0), ERR_UNAVAILABLE); } },
		{ "is_connected", [](VariantObjectBridge &b) { b.is_connected = nullptr; },
				[](ProbeBase *t) { EXPECT_FALSE(Signal(t, "script_changed").is_connected(Callable(t, "get_class"))); } },
		{ "push_callable", [](VariantObjectBridge &b) { b.push_callable = nullptr; },
				[](ProbeBase *t) { EXPECT_EQ(Callable(t, "get_class").call_deferred_args(nullptr, 0), ERR_UNCONFIGURED); } },
		{ "end_resource_duplication", [](VariantObjectBridge &b) { b.end_resource_duplication = nullptr; },
				[](ProbeBase *) {
					Array a;
					a.push_back(1);
					EXPECT_EQ(int64_t(a.duplicate(true)[0]), 1);
				} },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.hook);
		variant_object_bridge = saved;
		c.clear(variant_object_bridge);
		ReportCapture capture;
		c.use_and_check(target);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Parameter \"variant_object_bridge." + std::string(c.hook) + "\" is null.");
		EXPECT_EQ(capture.reports[0].message,
				"The object layer installed no '" + std::string(c.hook) + "' hook in the value bridge.");
	}
}

} // namespace
