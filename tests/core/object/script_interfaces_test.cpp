// The bound method tables and script-visible behaviour of Time, FileAccess, DirAccess
// and the Engine service, reached through the class database as scripts reach them.

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include "core/config/engine.h"
#include "core/core_bind.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/os/time.h"
#include "core/register_core_types.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::string text(const String &p_text) {
	return string_to_utf8(p_text).get_data();
}

// Calls a bound method by name as a script would: on the object, or on the class for statics.
Variant script_call(Object *p_object, const char *p_class, const char *p_method, std::vector<Variant> p_args,
		Callable::CallError &r_error) {
	std::vector<const Variant *> ptrs;
	for (const Variant &arg : p_args) {
		ptrs.push_back(&arg);
	}
	MethodBind *bind = ClassDB::get_method(p_class, p_method);
	if (bind == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return Variant();
	}
	return bind->call(p_object, ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()), r_error);
}

Variant script_call(Object *p_object, const char *p_class, const char *p_method, std::vector<Variant> p_args = {}) {
	Callable::CallError error;
	const Variant result = script_call(p_object, p_class, p_method, std::move(p_args), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	return result;
}

typedef std::vector<std::pair<std::string, int>> MethodTable;

MethodTable own_methods(const char *p_class) {
	Vector<MethodInfo> methods;
	ClassDB::get_method_list(p_class, methods, true);
	MethodTable table;
	for (const MethodInfo &info : methods) {
		table.emplace_back(text(info.name), int(info.arguments.size()));
	}
	return table;
}

std::vector<std::string> keys_of(const Dictionary &p_dict) {
	std::vector<std::string> keys;
	const Array list = p_dict.keys();
	for (int i = 0; i < list.size(); i++) {
		keys.push_back(text(String(list[i])));
	}
	return keys;
}

class CoreClassesTest : public ObjectModelTest {
protected:
	void SetUp() override {
		ObjectModelTest::SetUp();
		register_core_classes();
	}
	void TearDown() override {
		unregister_core_classes();
		ObjectModelTest::TearDown();
	}
};

} // namespace

TEST_F(CoreClassesTest, CoreRegistrationRegistersAndPublishesTheClasses) {
	EXPECT_TRUE(ClassDB::class_exists("Time"));
	EXPECT_TRUE(ClassDB::is_abstract("FileAccess"));
	EXPECT_TRUE(ClassDB::is_abstract("DirAccess"));
	EXPECT_TRUE(ClassDB::is_parent_class("DirAccess", "RefCounted"));
	EXPECT_TRUE(ClassDB::can_instantiate("RefCounted"));
	ASSERT_NE(Time::get_singleton(), nullptr);
	EXPECT_EQ(text(Time::get_singleton()->get_class()), "Time");
	ASSERT_NE(CoreBind::Engine::get_singleton(), nullptr);
	EXPECT_EQ(text(CoreBind::Engine::get_singleton()->get_class()), "Engine");

	Engine engine;
	register_early_singletons();
	Vector<Engine::SingletonEntry> entries;
	engine.list_singletons(entries);
	ASSERT_EQ(entries.size(), 3);
	EXPECT_EQ(text(entries[0].name), "Engine");
	EXPECT_EQ(text(entries[1].name), "OS");
	EXPECT_EQ(text(entries[2].name), "Time");
	EXPECT_EQ(engine.get_singleton_object("Time"), Time::get_singleton());
}

TEST_F(CoreClassesTest, TimeMethodTableAndEnums) {
	const MethodTable expected = {
		{ "get_datetime_dict_from_unix_time", 1 },
		{ "get_date_dict_from_unix_time", 1 },
		{ "get_time_dict_from_unix_time", 1 },
		{ "get_datetime_string_from_unix_time", 2 },
		{ "get_date_string_from_unix_time", 1 },
		{ "get_time_string_from_unix_time", 1 },
		{ "get_datetime_dict_from_datetime_string", 2 },
		{ "get_datetime_string_from_datetime_dict", 2 },
		{ "get_unix_time_from_datetime_dict", 1 },
		{ "get_unix_time_from_datetime_string", 1 },
		{ "get_offset_string_from_offset_minutes", 1 },
		{ "get_datetime_dict_from_system", 1 },
		{ "get_date_dict_from_system", 1 },
		{ "get_time_dict_from_system", 1 },
		{ "get_datetime_string_from_system", 2 },
		{ "get_date_string_from_system", 1 },
		{ "get_time_string_from_system", 1 },
		{ "get_time_zone_from_system", 0 },
		{ "get_unix_time_from_system", 0 },
		{ "get_ticks_msec", 0 },
		{ "get_ticks_usec", 0 },
	};
	EXPECT_EQ(own_methods("Time"), expected);
	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_method_info("Time", "get_datetime_string_from_system", &info));
	EXPECT_EQ(info.default_arguments.size(), 2);
	EXPECT_TRUE(info.flags & METHOD_FLAG_CONST);
	ASSERT_TRUE(ClassDB::get_method_info("Time", "get_unix_time_from_system", &info));
	EXPECT_EQ(info.return_val.type, Variant::TYPE_FLOAT);

	EXPECT_EQ(ClassDB::get_integer_constant("Time", "MONTH_JANUARY"), 1);
	EXPECT_EQ(ClassDB::get_integer_constant("Time", "MONTH_DECEMBER"), 12);
	EXPECT_EQ(ClassDB::get_integer_constant("Time", "WEEKDAY_SUNDAY"), 0);
	EXPECT_EQ(text(ClassDB::get_integer_constant_enum("Time", "WEEKDAY_SATURDAY")), "Weekday");
	Vector<StringName> months;
	ClassDB::get_enum_constants("Time", "Month", months);
	EXPECT_EQ(months.size(), 12);
	Vector<String> constants;
	ClassDB::get_integer_constant_list("Time", constants, true);
	ASSERT_EQ(constants.size(), 19);
	EXPECT_EQ(text(constants[0]), "MONTH_JANUARY");
	EXPECT_EQ(text(constants[12]), "WEEKDAY_SUNDAY");
}

TEST_F(CoreClassesTest, TimeDictionaryFormsFollowTheExamples) {
	Time *time = Time::get_singleton();
	struct Case {
		int64_t unix_time;
		int64_t year, month, day, weekday, hour, minute, second;
	};
	const Case cases[] = {
		{ 0, 1970, 1, 1, 4, 0, 0, 0 },
		{ -1, 1969, 12, 31, 3, 23, 59, 59 },
		{ 951782400, 2000, 2, 29, 2, 0, 0, 0 },
	};
	for (const Case &c : cases) {
		const Dictionary dict = script_call(time, "Time", "get_datetime_dict_from_unix_time", { c.unix_time });
		const std::vector<std::string> keys = { "year", "month", "day", "weekday", "hour", "minute", "second" };
		EXPECT_EQ(keys_of(dict), keys);
		EXPECT_EQ(dict["year"], Variant(c.year));
		EXPECT_EQ(dict["month"], Variant(c.month));
		EXPECT_EQ(dict["day"], Variant(c.day));
		EXPECT_EQ(dict["weekday"], Variant(c.weekday));
		EXPECT_EQ(dict["hour"], Variant(c.hour));
		EXPECT_EQ(dict["minute"], Variant(c.minute));
		EXPECT_EQ(dict["second"], Variant(c.second));
		EXPECT_EQ(script_call(time, "Time", "get_unix_time_from_datetime_dict", { dict }), Variant(c.unix_time));
	}
	EXPECT_EQ(keys_of(time->get_date_dict_from_unix_time(0)), (std::vector<std::string>{ "year", "month", "day", "weekday" }));
	EXPECT_EQ(keys_of(time->get_time_dict_from_unix_time(0)), (std::vector<std::string>{ "hour", "minute", "second" }));

	// One argument: "T" between date and time.
	EXPECT_EQ(script_call(time, "Time", "get_datetime_string_from_unix_time", { 0 }), Variant("1970-01-01T00:00:00"));
	EXPECT_EQ(script_call(time, "Time", "get_datetime_string_from_unix_time", { 0, true }), Variant("1970-01-01 00:00:00"));

	Dictionary only_year;
	only_year["year"] = 2000;
	EXPECT_EQ(time->get_datetime_string_from_datetime_dict(only_year, false), "2000-01-01T00:00:00");

	const Dictionary parsed = time->get_datetime_dict_from_datetime_string("2024-01-02 03:04:05", false);
	EXPECT_EQ(keys_of(parsed), (std::vector<std::string>{ "year", "month", "day", "hour", "minute", "second" }));
	EXPECT_EQ(parsed["second"], Variant(5));
	const Dictionary with_weekday = time->get_datetime_dict_from_datetime_string("2024-01-02T03:04:05", true);
	EXPECT_EQ(with_weekday["weekday"], Variant(2));
	const Dictionary clock_only = time->get_datetime_dict_from_datetime_string("03:04:05", false);
	EXPECT_EQ(clock_only["year"], Variant(1970));
	EXPECT_EQ(clock_only["hour"], Variant(3));
	EXPECT_EQ(time->get_unix_time_from_datetime_string("0000-01-01T00:00:00"), -62167219200LL);
	EXPECT_EQ(time->get_offset_string_from_offset_minutes(330), "+05:30");
	EXPECT_EQ(time->get_offset_string_from_offset_minutes(-480), "-08:00");
}

TEST_F(CoreClassesTest, TimeDictionaryFormsRefuseBadValues) {
	Time *time = Time::get_singleton();
	auto dict = [](int64_t p_year, int64_t p_month, int64_t p_day, int64_t p_second) {
		Dictionary d;
		d["year"] = p_year;
		d["month"] = p_month;
		d["day"] = p_day;
		d["second"] = p_second;
		return d;
	};
	struct Case {
		Dictionary value;
		const char *message;
	};
	const Case cases[] = {
		{ dict(1900, 2, 29, 0), "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ dict(2000, 13, 1, 0), "Invalid month value of: 13. See the Time.Month enum for valid values." },
		{ dict(2000, 1, 1, 60), "Invalid second value of: 60 (leap seconds are not supported)." },
		{ Dictionary(), "Invalid datetime Dictionary: Dictionary is empty" },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(time->get_unix_time_from_datetime_dict(c.value), 0);
		ASSERT_EQ(capture.reports.size(), 1u) << c.message;
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(capture.reports[0].function, "get_unix_time_from_datetime_dict");
	}
	{
		ReportCapture capture;
		EXPECT_EQ(time->get_datetime_string_from_datetime_dict(Dictionary(), false), "");
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Invalid datetime Dictionary: Dictionary is empty.");
	}
	{
		ReportCapture capture;
		EXPECT_TRUE(time->get_datetime_dict_from_datetime_string("2024-01", false).is_empty());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Invalid ISO 8601 date string.");
		EXPECT_EQ(capture.reports[0].function, "get_datetime_dict_from_datetime_string");
	}
}

TEST_F(CoreClassesTest, TimeSystemQueriesAndTheSingletonGuard) {
	Time *time = Time::get_singleton();
	const Dictionary now = time->get_datetime_dict_from_system();
	const std::vector<std::string> keys = { "year", "month", "day", "weekday", "hour", "minute", "second", "dst" };
	EXPECT_EQ(keys_of(now), keys);
	EXPECT_EQ(keys_of(time->get_time_zone_from_system()), (std::vector<std::string>{ "bias", "name" }));
	EXPECT_EQ(time->get_ticks_msec(), time->get_ticks_usec() / 1000);

	ReportCapture capture;
	Time *second = memnew(Time);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Singleton for Time already exists.");
	EXPECT_EQ(Time::get_singleton(), time);
	object_memdelete(second);
	EXPECT_EQ(Time::get_singleton(), time);
}

TEST_F(CoreClassesTest, DirAccessMethodTableAndProperties) {
	const MethodTable expected = {
		{ "open", 1 },
		{ "get_open_error", 0 },
		{ "create_temp", 2 },
		{ "list_dir_begin", 0 },
		{ "get_next", 0 },
		{ "current_is_dir", 0 },
		{ "list_dir_end", 0 },
		{ "get_files", 0 },
		{ "get_files_at", 1 },
		{ "get_directories", 0 },
		{ "get_directories_at", 1 },
		{ "get_drive_count", 0 },
		{ "get_drive_name", 1 },
		{ "get_drive_label", 1 },
		{ "get_current_drive", 0 },
		{ "change_dir", 1 },
		{ "get_current_dir", 1 },
		{ "make_dir", 1 },
		{ "make_dir_absolute", 1 },
		{ "make_dir_recursive", 1 },
		{ "make_dir_recursive_absolute", 1 },
		{ "file_exists", 1 },
		{ "dir_exists", 1 },
		{ "dir_exists_absolute", 1 },
		{ "get_space_left", 0 },
		{ "copy", 3 },
		{ "copy_absolute", 3 },
		{ "rename", 2 },
		{ "rename_absolute", 2 },
		{ "remove", 1 },
		{ "remove_absolute", 1 },
		{ "is_link", 1 },
		{ "read_link", 1 },
		{ "create_link", 2 },
		{ "is_bundle", 1 },
		{ "set_include_navigational", 1 },
		{ "get_include_navigational", 0 },
		{ "set_include_hidden", 1 },
		{ "get_include_hidden", 0 },
		{ "get_filesystem_type", 0 },
		{ "is_case_sensitive", 1 },
		{ "is_equivalent", 2 },
	};
	EXPECT_EQ(own_methods("DirAccess"), expected);

	struct Flags {
		const char *method;
		uint32_t flags;
		int defaults;
	};
	const Flags flags[] = {
		{ "open", METHOD_FLAG_STATIC, 0 },
		{ "create_temp", METHOD_FLAG_STATIC, 2 },
		{ "current_is_dir", METHOD_FLAG_CONST, 0 },
		{ "get_current_dir", METHOD_FLAG_CONST, 1 },
		{ "copy", 0, 1 },
		{ "copy_absolute", METHOD_FLAG_STATIC, 1 },
		{ "is_equivalent", METHOD_FLAG_CONST, 0 },
	};
	for (const Flags &f : flags) {
		MethodInfo info;
		ASSERT_TRUE(ClassDB::get_method_info("DirAccess", f.method, &info));
		EXPECT_EQ(info.flags, uint32_t(METHOD_FLAGS_DEFAULT) | f.flags) << f.method;
		EXPECT_EQ(info.default_arguments.size(), f.defaults) << f.method;
	}
	MethodInfo open_info;
	ASSERT_TRUE(ClassDB::get_method_info("DirAccess", "open", &open_info));
	EXPECT_EQ(open_info.return_val.type, Variant::TYPE_OBJECT);
	EXPECT_EQ(text(open_info.return_val.hint_string), "DirAccess");

	Vector<PropertyInfo> properties;
	ClassDB::get_property_list("DirAccess", properties, true);
	ASSERT_EQ(properties.size(), 2);
	EXPECT_EQ(text(properties[0].name), "include_navigational");
	EXPECT_EQ(properties[0].type, Variant::TYPE_BOOL);
	EXPECT_EQ(properties[0].usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	EXPECT_EQ(text(ClassDB::get_property_getter("DirAccess", "include_hidden")), "get_include_hidden");
}

TEST_F(CoreClassesTest, FileAccessMethodTableEnumsAndProperty) {
	const MethodTable expected = {
		{ "open", 2 },
		{ "open_encrypted", 4 },
		{ "open_encrypted_with_pass", 3 },
		{ "open_compressed", 3 },
		{ "get_open_error", 0 },
		{ "create_temp", 4 },
		{ "get_file_as_bytes", 1 },
		{ "get_file_as_string", 1 },
		{ "resize", 1 },
		{ "flush", 0 },
		{ "get_path", 0 },
		{ "get_path_absolute", 0 },
		{ "is_open", 0 },
		{ "seek", 1 },
		{ "seek_end", 1 },
		{ "get_position", 0 },
		{ "get_length", 0 },
		{ "eof_reached", 0 },
		{ "get_8", 0 },
		{ "get_16", 0 },
		{ "get_32", 0 },
		{ "get_64", 0 },
		{ "get_half", 0 },
		{ "get_float", 0 },
		{ "get_double", 0 },
		{ "get_real", 0 },
		{ "get_buffer", 1 },
		{ "get_line", 0 },
		{ "get_csv_line", 1 },
		{ "get_as_text", 0 },
		{ "get_md5", 1 },
		{ "get_sha256", 1 },
		{ "is_big_endian", 0 },
		{ "set_big_endian", 1 },
		{ "get_error", 0 },
		{ "get_var", 1 },
		{ "store_8", 1 },
		{ "store_16", 1 },
		{ "store_32", 1 },
		{ "store_64", 1 },
		{ "store_half", 1 },
		{ "store_float", 1 },
		{ "store_double", 1 },
		{ "store_real", 1 },
		{ "store_buffer", 1 },
		{ "store_line", 1 },
		{ "store_csv_line", 2 },
		{ "store_string", 1 },
		{ "store_var", 2 },
		{ "store_pascal_string", 1 },
		{ "get_pascal_string", 0 },
		{ "close", 0 },
		{ "file_exists", 1 },
		{ "get_modified_time", 1 },
		{ "get_access_time", 1 },
		{ "get_size", 1 },
		{ "get_unix_permissions", 1 },
		{ "set_unix_permissions", 2 },
		{ "get_hidden_attribute", 1 },
		{ "set_hidden_attribute", 2 },
		{ "set_read_only_attribute", 2 },
		{ "get_read_only_attribute", 1 },
		{ "get_extended_attribute", 2 },
		{ "get_extended_attribute_string", 2 },
		{ "set_extended_attribute", 3 },
		{ "set_extended_attribute_string", 3 },
		{ "remove_extended_attribute", 2 },
		{ "get_extended_attributes_list", 1 },
	};
	EXPECT_EQ(own_methods("FileAccess"), expected);

	MethodBind *open = ClassDB::get_method("FileAccess", "open");
	const PropertyInfo flags = open->get_argument_info(1);
	EXPECT_EQ(flags.type, Variant::TYPE_INT);
	EXPECT_EQ(flags.usage, 65542u);
	EXPECT_EQ(text(flags.class_name), "FileAccess.ModeFlags");
	const PropertyInfo permissions = ClassDB::get_method("FileAccess", "get_unix_permissions")->return_info();
	EXPECT_EQ(permissions.usage, 518u);
	EXPECT_EQ(text(permissions.class_name), "FileAccess.UnixPermissionFlags");
	EXPECT_EQ(text(ClassDB::get_method("FileAccess", "get_error")->return_info().class_name), "Error");

	EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", "WRITE_READ"), 7);
	EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", "UNIX_RESTRICTED_DELETE"), 512);
	EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", "UNIX_SET_USER_ID"), 2048);
	EXPECT_TRUE(ClassDB::is_enum_bitfield("FileAccess", "UnixPermissionFlags"));
	Vector<StringName> enums;
	ClassDB::get_enum_list("FileAccess", enums, true);
	ASSERT_EQ(enums.size(), 3);
	EXPECT_EQ(text(enums[0]), "ModeFlags");
	EXPECT_EQ(text(enums[1]), "CompressionMode");
	EXPECT_EQ(text(enums[2]), "UnixPermissionFlags");
	EXPECT_EQ(text(ClassDB::get_property_setter("FileAccess", "big_endian")), "set_big_endian");
	EXPECT_EQ(text(ClassDB::get_property_getter("FileAccess", "big_endian")), "is_big_endian");

	// The older signatures resolve by their own hashes.
	MethodBind *store_8 = ClassDB::get_method("FileAccess", "store_8");
	const Vector<MethodBind *> *compat = nullptr;
	const ClassDB::ClassRecord *record = ClassDB::classes.getptr("FileAccess");
	ASSERT_NE(record, nullptr);
	compat = record->compatibility_methods.getptr("store_8");
	ASSERT_NE(compat, nullptr);
	ASSERT_EQ(compat->size(), 1);
	EXPECT_NE((*compat)[0]->compute_hash(), store_8->compute_hash());
	bool is_compat = false;
	EXPECT_EQ(ClassDB::get_method_with_compatibility("FileAccess", "store_8", (*compat)[0]->compute_hash(), nullptr,
					  &is_compat),
			(*compat)[0]);
	EXPECT_TRUE(is_compat);
}

TEST_F(CoreClassesTest, EngineServiceGuardsScriptSingletons) {
	Engine engine;
	register_early_singletons();
	CoreBind::Engine *service = CoreBind::Engine::get_singleton();
	Object *mine = memnew(Object);
	{
		ReportCapture capture;
		script_call(service, "Engine", "register_singleton", { StringName("2D"), Variant(mine) });
		script_call(service, "Engine", "register_singleton", { StringName("Mine"), Variant() });
		script_call(service, "Engine", "register_singleton", { StringName("Time"), Variant(mine) });
		script_call(service, "Engine", "unregister_singleton", { StringName("Time") });
		ASSERT_EQ(capture.reports.size(), 4u);
		EXPECT_EQ(capture.reports[0].message, "Singleton name is not a valid identifier: '2D'.");
		EXPECT_EQ(capture.reports[1].error, "Required object \"rp_instance\" is null.");
		EXPECT_EQ(capture.reports[2].message, "Singleton already registered: 'Time'.");
		EXPECT_EQ(capture.reports[3].message, "Attempt to remove non-user created singleton: 'Time'.");
	}
	script_call(service, "Engine", "register_singleton", { StringName("Mine"), Variant(mine) });
	const PackedStringArray names = script_call(service, "Engine", "get_singleton_list");
	ASSERT_EQ(names.size(), 4);
	EXPECT_EQ(text(names[3]), "Mine");
	EXPECT_EQ(script_call(service, "Engine", "get_singleton", { StringName("Mine") }), Variant(mine));
	script_call(service, "Engine", "unregister_singleton", { StringName("Mine") });
	EXPECT_EQ(script_call(service, "Engine", "has_singleton", { StringName("Mine") }), Variant(false));

	// Properties go through the engine object.
	service->set("physics_ticks_per_second", 30);
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 30);
	service->set("max_fps", -5);
	EXPECT_EQ(service->get("max_fps"), Variant(0));
	EXPECT_EQ(script_call(service, "Engine", "get_architecture_name"), Variant("x86_64"));
	EXPECT_EQ(script_call(service, "Engine", "is_editor_hint"), Variant(false));
	const Dictionary version = script_call(service, "Engine", "get_version_info");
	EXPECT_EQ(version["hex"], Variant(263938));
	object_memdelete(mine);
}


TEST_F(CoreClassesTest, OSServiceEnumsPropertiesAndOwnChecks) {
	Engine engine;
	register_early_singletons();
	CoreBind::OS *service = CoreBind::OS::get_singleton();
	ASSERT_NE(service, nullptr);
	EXPECT_EQ(text(service->get_class()), "OS");

	EXPECT_EQ(ClassDB::get_integer_constant("OS", "SYSTEM_DIR_RINGTONES"), 7);
	EXPECT_EQ(ClassDB::get_integer_constant("OS", "STD_HANDLE_UNKNOWN"), 4);
	EXPECT_EQ(text(ClassDB::get_integer_constant_enum("OS", "RENDERING_DRIVER_METAL")), "RenderingDriver");
	const PropertyInfo dir = ClassDB::get_method("OS", "get_system_dir")->get_argument_info(0);
	EXPECT_EQ(text(dir.class_name), "OS.SystemDir");
	EXPECT_EQ(dir.usage, 65542u);
	EXPECT_EQ(text(ClassDB::get_method("OS", "get_stdin_type")->return_info().class_name), "OS.StdHandleType");

	bool valid = false;
	EXPECT_EQ(ClassDB::class_get_property_default_value("OS", "low_processor_usage_mode_sleep_usec", &valid),
			Variant(6900));
	EXPECT_TRUE(valid);

	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_method_info("OS", "execute", &info));
	EXPECT_EQ(info.arguments.size(), 5);
	ASSERT_EQ(info.default_arguments.size(), 3);
	EXPECT_TRUE(ClassDB::is_default_array(info.default_arguments[0]));

	{
		ReportCapture capture;
		script_call(service, "OS", "delay_usec", { -1 });
		script_call(service, "OS", "delay_msec", { -1 });
		ASSERT_EQ(capture.reports.size(), 2u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"p_usec < 0\" is true.");
		EXPECT_EQ(capture.reports[0].message,
				"Can't sleep for -1 microseconds. The delay provided must be greater than or equal to 0 microseconds.");
		EXPECT_EQ(capture.reports[1].message,
				"Can't sleep for -1 milliseconds. The delay provided must be greater than or equal to 0 milliseconds.");
	}
	EXPECT_EQ(script_call(service, "OS", "get_main_thread_id"), Variant(1));
	uint64_t other_main_id = 0;
	std::thread([&] { other_main_id = service->get_main_thread_id(); }).join();
	EXPECT_EQ(other_main_id, 1u);
	EXPECT_EQ(script_call(service, "OS", "request_permission", { "anything" }), Variant(true));
	EXPECT_EQ(script_call(service, "OS", "is_debug_build"), Variant(false));
	EXPECT_EQ(script_call(service, "OS", "get_static_memory_usage"), Variant(0));
	EXPECT_EQ(script_call(service, "OS", "get_keycode_string", { int64_t(65) }), Variant("A"));
}
