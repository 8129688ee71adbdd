// Whole objects through the real class database: classes whose instances are engine
// singletons are never created by the decoder.

#include "core/io/marshalls.h"

#include "core/config/engine.h"
#include "core/core_bind.h"
#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/object/object_fixture.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Built on OS: making one would take the OS singleton over just the same.
class OSLike : public CoreBind::OS {
	QNCLASS(OSLike, CoreBind::OS);
};

class MarshallsObjectsTest : public ObjectModelTest {
protected:
	std::unique_ptr<::Engine> engine;

	void SetUp() override {
		ObjectModelTest::SetUp();
		register_core_classes();
		ClassDB::register_class<OSLike>();
		engine = std::make_unique<::Engine>();
		register_early_singletons();
	}
	void TearDown() override {
		engine.reset();
		unregister_core_classes();
		ObjectModelTest::TearDown();
	}

	static std::vector<uint8_t> encode_whole(Object *p_object) {
		int len = 0;
		EXPECT_EQ(encode_variant(Variant(p_object), nullptr, len, true), OK);
		std::vector<uint8_t> bytes(static_cast<size_t>(len));
		int written = 0;
		EXPECT_EQ(encode_variant(Variant(p_object), bytes.data(), written, true), OK);
		EXPECT_EQ(written, len);
		return bytes;
	}

	// A whole-object record of p_class without properties.
	static std::vector<uint8_t> record_of_class(const std::string &p_class) {
		std::string record = std::string("\x18\0\0\0", 4) + char(p_class.size()) + std::string(3, '\0') + p_class;
		record += std::string((4 - p_class.size() % 4) % 4, '\0'); // padding
		record += std::string(4, '\0'); // no properties
		return std::vector<uint8_t>(record.begin(), record.end());
	}
};

TEST_F(MarshallsObjectsTest, EngineSingletonClassesAreRefusedAndTheSingletonsStay) {
	CoreBind::OS *os = CoreBind::OS::get_singleton();
	CoreBind::Engine *engine_service = CoreBind::Engine::get_singleton();
	Time *time = Time::get_singleton();
	ASSERT_NE(os, nullptr);
	ASSERT_NE(engine_service, nullptr);
	ASSERT_NE(time, nullptr);

	// A record that would set the frame cap and the time scale if it were decoded.
	engine_service->set_max_fps(144);
	engine_service->set_time_scale(4.0);
	const std::vector<uint8_t> engine_bytes = encode_whole(engine_service);
	engine_service->set_max_fps(30);
	engine_service->set_time_scale(1.0);

	const struct {
		const char *name;
		std::vector<uint8_t> bytes;
	} cases[] = {
		{ "OS", encode_whole(os) },
		{ "Engine", engine_bytes },
		{ "Time", encode_whole(time) },
		{ "OSLike", record_of_class("OSLike") },
	};
	const int64_t objects = ObjectDB::get_object_count();
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		ReportCapture capture;
		Variant v = "unchanged";
		int used = 0;
		EXPECT_EQ(decode_variant(v, c.bytes.data(), int(c.bytes.size()), &used, true), ERR_UNAUTHORIZED);
		EXPECT_EQ(utf8(String(v)), "unchanged");
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "decode_variant");
		EXPECT_EQ(capture.reports[0].error,
				"Condition \"is_engine_singleton_class(str)\" is true. Returning: ERR_UNAUTHORIZED");
		EXPECT_EQ(capture.reports[0].message,
				"Objects of class \"" + std::string(c.name) + "\" are engine singletons and can't be decoded.");
		// Nothing was made, so nothing took a singleton over.
		EXPECT_EQ(ObjectDB::get_object_count(), objects);
	}
	EXPECT_EQ(CoreBind::OS::get_singleton(), os);
	EXPECT_EQ(CoreBind::Engine::get_singleton(), engine_service);
	EXPECT_EQ(Time::get_singleton(), time);
	EXPECT_EQ(engine_service->get_max_fps(), 30);
	EXPECT_EQ(engine_service->get_time_scale(), 1.0);
}

TEST_F(MarshallsObjectsTest, OrdinaryClassesStillDecodeEvenWhenAScriptMadeOneASingleton) {
	// A singleton registered from a script is an ordinary object: its class stays open.
	Ref<Resource> shared;
	shared.instantiate();
	CoreBind::Engine::get_singleton()->register_singleton("Shared", shared.ptr());

	for (const char *name : { "RefCounted", "Resource", "EncodedObjectAsID" }) {
		SCOPED_TRACE(name);
		const std::vector<uint8_t> bytes = record_of_class(name);
		ReportCapture capture;
		Variant v;
		int used = 0;
		ASSERT_EQ(decode_variant(v, bytes.data(), int(bytes.size()), &used, true), OK);
		EXPECT_EQ(used, int(bytes.size()));
		ASSERT_NE(v.get_validated_object(), nullptr);
		EXPECT_EQ(utf8(v.get_validated_object()->get_class()), name);
		EXPECT_TRUE(capture.reports.empty());
	}
	CoreBind::Engine::get_singleton()->unregister_singleton("Shared");
}

TEST_F(MarshallsObjectsTest, WithoutObjectsAllowedTheSingletonRecordIsRefusedAsBefore) {
	const std::vector<uint8_t> bytes = record_of_class("OS");
	ReportCapture capture;
	Variant v;
	EXPECT_EQ(decode_variant(v, bytes.data(), int(bytes.size()), nullptr, false), ERR_UNAUTHORIZED);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED");
	EXPECT_EQ(CoreBind::OS::get_singleton() != nullptr, true);
}

} // namespace
