// Scripted file and folder calls on the disk, through the bound methods.

#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/disk_test_support.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/register_core_types.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

std::string text(const String &p_text) {
	return string_to_utf8(p_text).get_data();
}

Variant script_call(Object *p_object, const char *p_class, const char *p_method, std::vector<Variant> p_args = {}) {
	std::vector<const Variant *> ptrs;
	for (const Variant &arg : p_args) {
		ptrs.push_back(&arg);
	}
	MethodBind *bind = ClassDB::get_method(p_class, p_method);
	EXPECT_NE(bind, nullptr) << p_method;
	if (bind == nullptr) {
		return Variant();
	}
	Callable::CallError error;
	const Variant result = bind->call(p_object, ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	return result;
}

} // namespace

// Scripted file and folder calls on the disk.

class ScriptedDiskTest : public DiskProjectTest {
protected:
	void SetUp() override {
		DiskProjectTest::SetUp();
		DirAccessUnix::make_default_for_disk();
		register_core_classes();
	}
	void TearDown() override {
		unregister_core_classes();
		DiskProjectTest::TearDown();
	}
};

TEST_F(ScriptedDiskTest, ScriptedOpenKeepsTheThreadsOpenError) {
	const Variant missing = script_call(nullptr, "FileAccess", "open", { path("nope.txt"), int64_t(FileAccess::READ) });
	EXPECT_EQ(missing.get_validated_object(), nullptr);
	EXPECT_EQ(script_call(nullptr, "FileAccess", "get_open_error"), Variant(int64_t(ERR_FILE_NOT_FOUND)));
	Error other_thread = FAILED;
	std::thread([&] { other_thread = FileAccess::get_open_error(); }).join();
	EXPECT_EQ(other_thread, OK);

	{
		const Variant handle = script_call(nullptr, "FileAccess", "open", { path("a.csv"), int64_t(FileAccess::WRITE) });
		Object *file = handle;
		ASSERT_NE(file, nullptr);
		EXPECT_EQ(script_call(nullptr, "FileAccess", "get_open_error"), Variant(int64_t(OK)));
		PackedStringArray values;
		values.push_back("x");
		values.push_back("y");
		EXPECT_EQ(script_call(file, "FileAccess", "store_csv_line", { values }), Variant(true));
		EXPECT_EQ(script_call(file, "FileAccess", "store_8", { 65 }), Variant(true));
		script_call(file, "FileAccess", "close");
	}
	EXPECT_EQ(read_bytes("a.csv"), (Bytes{ 'x', ',', 'y', '\n', 'A' }));
	{
		const Variant handle = script_call(nullptr, "FileAccess", "open", { path("a.csv"), int64_t(FileAccess::READ) });
		Object *file = handle;
		ASSERT_NE(file, nullptr);
		const PackedStringArray line = script_call(file, "FileAccess", "get_csv_line");
		ASSERT_EQ(line.size(), 2);
		EXPECT_EQ(text(line[1]), "y");
		script_call(file, "FileAccess", "seek_end");
		EXPECT_EQ(script_call(file, "FileAccess", "get_position"), Variant(5));
		EXPECT_EQ(file->get("big_endian"), Variant(false));
	}

	const Variant no_dir = script_call(nullptr, "DirAccess", "open", { path("no_such_folder") });
	EXPECT_EQ(no_dir.get_validated_object(), nullptr);
	const Variant dir_error = script_call(nullptr, "DirAccess", "get_open_error");
	EXPECT_NE(dir_error, Variant(int64_t(OK)));
	const Variant dir = script_call(nullptr, "DirAccess", "open", { path("") });
	Object *folder = dir;
	ASSERT_NE(folder, nullptr);
	EXPECT_EQ(script_call(nullptr, "DirAccess", "get_open_error"), Variant(int64_t(OK)));
	const PackedStringArray files = script_call(folder, "DirAccess", "get_files");
	ASSERT_EQ(files.size(), 1);
	EXPECT_EQ(text(files[0]), "a.csv");
	folder->set("include_hidden", true);
	EXPECT_EQ(folder->get("include_hidden"), Variant(true));
	EXPECT_EQ(script_call(folder, "DirAccess", "get_current_dir"), Variant(script_call(folder, "DirAccess", "get_current_dir", { true })));
}
