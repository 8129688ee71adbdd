#include "core/io/file_access.h"

#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/temp_folder.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

std::string utf8_of(const Variant &p_value) {
	return string_to_utf8(p_value.stringify()).get_data();
}

class FileAccessVarTest : public ::testing::Test {
protected:
	TempFolder temp;
	std::string root;

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		root = temp.create("qn_filevar_");
		ASSERT_FALSE(root.empty());
		FileAccessUnix::make_default_for_disk();
		FileAccess::set_save_and_swap_enabled(false);
	}
	void TearDown() override {
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
		EXPECT_TRUE(temp.remove());
	}
	String path(const char *p_name) const { return String((root + "/" + p_name).c_str()); }
	Bytes read_bytes(const char *p_name) const {
		std::ifstream in(root + "/" + p_name, std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	void write_bytes(const char *p_name, const Bytes &p_bytes) const {
		std::ofstream out(root + "/" + p_name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
	}
};

TEST_F(FileAccessVarTest, RecordsRoundTripWithTheirLengthPrefix) {
	Dictionary dict;
	dict["name"] = "ship";
	dict["hull"] = 75;
	{
		Ref<FileAccess> f = FileAccess::open(path("vars.bin"), FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		EXPECT_TRUE(f->store_var(42));
		EXPECT_TRUE(f->store_var(dict));
		EXPECT_TRUE(f->store_var(Variant()));
	}
	const Bytes bytes = read_bytes("vars.bin");
	ASSERT_GE(bytes.size(), 16u);
	EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), (Bytes{ 8, 0, 0, 0, 2, 0, 0, 0, 42, 0, 0, 0 }));
	{
		Ref<FileAccess> f = FileAccess::open(path("vars.bin"), FileAccess::READ);
		ASSERT_TRUE(f.is_valid());
		EXPECT_EQ(int64_t(f->get_var()), 42);
		const Dictionary back = f->get_var();
		EXPECT_EQ(utf8_of(back), utf8_of(dict));
		EXPECT_EQ(f->get_var().get_type(), Variant::TYPE_NIL);
		EXPECT_EQ(f->get_position(), f->get_length());
	}
}

TEST_F(FileAccessVarTest, BigEndianFilesPrefixTheLengthBigEndian) {
	{
		Ref<FileAccess> f = FileAccess::open(path("be.bin"), FileAccess::WRITE);
		f->set_big_endian(true);
		EXPECT_TRUE(f->store_var(true));
	}
	EXPECT_EQ(read_bytes("be.bin"), (Bytes{ 0, 0, 0, 8, 1, 0, 0, 0, 1, 0, 0, 0 }));
	Ref<FileAccess> f = FileAccess::open(path("be.bin"), FileAccess::READ);
	f->set_big_endian(true);
	EXPECT_TRUE(bool(f->get_var()));
}

TEST_F(FileAccessVarTest, TruncatedOrBadRecordsAreRefused) {
	ReportCapture capture;
	// The length says 8 bytes, only 4 remain.
	write_bytes("short.bin", Bytes{ 8, 0, 0, 0, 2, 0, 0, 0 });
	{
		Ref<FileAccess> f = FileAccess::open(path("short.bin"), FileAccess::READ);
		EXPECT_EQ(f->get_var().get_type(), Variant::TYPE_NIL);
	}
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "get_var");
	EXPECT_EQ(capture.reports[0].error, "Condition \"(uint32_t)buff.size() != len\" is true. Returning: Variant()");
	capture.clear();

	// A huge length is refused before anything is allocated for it.
	write_bytes("huge.bin", Bytes{ 0xff, 0xff, 0xff, 0xff, 0 });
	{
		Ref<FileAccess> f = FileAccess::open(path("huge.bin"), FileAccess::READ);
		EXPECT_EQ(f->get_var().get_type(), Variant::TYPE_NIL);
	}
	ASSERT_EQ(capture.reports.size(), 1u);
	capture.clear();

	// A record that does not decode.
	write_bytes("bad.bin", Bytes{ 4, 0, 0, 0, 200, 0, 0, 0 });
	{
		Ref<FileAccess> f = FileAccess::open(path("bad.bin"), FileAccess::READ);
		EXPECT_EQ(f->get_var().get_type(), Variant::TYPE_NIL);
	}
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[1].error, "Condition \"err != OK\" is true. Returning: Variant()");
	EXPECT_EQ(capture.reports[1].message, "Error when trying to encode Variant.");
	capture.clear();

	// An object record is refused unless objects are allowed.
	write_bytes("obj.bin", Bytes{ 12, 0, 0, 0, 24, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 0, 0 });
	{
		Ref<FileAccess> f = FileAccess::open(path("obj.bin"), FileAccess::READ);
		EXPECT_EQ(f->get_var().get_type(), Variant::TYPE_NIL);
	}
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].error, "Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED");
}

TEST_F(FileAccessVarTest, EncodingFailureStoresNothing) {
	Array self;
	self.push_back(self);
	ReportCapture capture;
	{
		Ref<FileAccess> f = FileAccess::open(path("loop.bin"), FileAccess::WRITE);
		EXPECT_FALSE(f->store_var(self));
	}
	EXPECT_TRUE(read_bytes("loop.bin").empty());
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().error, "Condition \"err != OK\" is true. Returning: false");
	EXPECT_EQ(capture.reports.back().message, "Error when trying to encode Variant.");
	self.clear();
}

// Stands in for an object whose stored property changes on every read.
class ChangingProbe : public Object {
	QNCLASS(ChangingProbe, Object);
};

TEST_F(FileAccessVarTest, AValueThatChangesBetweenTheTwoPassesNeverOverrunsTheRecord) {
	VariantObjectBridge saved = variant_object_bridge;
	variant_object_bridge.can_instantiate = [](const StringName &) { return true; };
	variant_object_bridge.get_property_list = [](const Object *, Vector<StringName> &r_names, Vector<uint32_t> &r_usage) {
		r_names.push_back("label");
		r_usage.push_back(6);
	};
	static int reads = 0;
	static int step = 0;
	variant_object_bridge.get_property = [](const Object *, const StringName &, bool *) -> Variant {
		reads++;
		return String(std::string(size_t(20 + step * reads), 'x').c_str());
	};
	Object *obj = memnew(ChangingProbe);
	ReportCapture capture;

	// Growing: refused, and nothing reaches the file.
	reads = 0;
	step = 8;
	{
		Ref<FileAccess> f = FileAccess::open(path("grow.bin"), FileAccess::WRITE);
		EXPECT_FALSE(f->store_var(Variant(obj), true));
	}
	EXPECT_TRUE(read_bytes("grow.bin").empty());
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().message, "Error when trying to encode Variant.");

	// Shrinking: the record is stored at the size actually written, without stale bytes.
	reads = 0;
	step = -8;
	{
		Ref<FileAccess> f = FileAccess::open(path("shrink.bin"), FileAccess::WRITE);
		EXPECT_TRUE(f->store_var(Variant(obj), true));
	}
	const Bytes stored = read_bytes("shrink.bin");
	ASSERT_GE(stored.size(), 4u);
	const uint32_t prefix = uint32_t(stored[0]) | uint32_t(stored[1]) << 8 | uint32_t(stored[2]) << 16 |
			uint32_t(stored[3]) << 24;
	EXPECT_EQ(prefix, stored.size() - 4);
	// Header, class name, count, "label", then a String of 20 - 8 * 2 = 4 bytes.
	EXPECT_EQ(stored.back(), 'x');

	object_memdelete(obj);
	variant_object_bridge = saved;
}

} // namespace
