#include "drivers/unix/file_access_unix.h"

#include "disk_test_support.h"

#include "core/config/project_settings.h"
#include "core/crypto/crypto_core.h"
#include "core/io/resource_uid.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Sees the kind an object was stamped with and the path it would open.
class ProbeFile : public FileAccessUnix {
public:
	AccessType kind() const { return get_access_type(); }
	String fixed(const String &p_path) const { return fix_path(p_path); }
};

Ref<FileAccess> create_probe() {
	ProbeFile *probe = memnew(ProbeFile);
	object_initialize_instance(probe);
	return Ref<FileAccess>(probe);
}

// The shared disk project folders, with the disk class serving the three disk kinds.
class FileAccessUnixTest : public DiskProjectTest {
protected:
	std::vector<std::string> list(const std::string &p_dir) const {
		std::vector<std::string> names;
		DIR *d = opendir((root + "/" + p_dir).c_str());
		if (!d) {
			return names;
		}
		while (dirent *e = readdir(d)) {
			const std::string n = e->d_name;
			if (n != "." && n != "..") {
				names.push_back(n);
			}
		}
		closedir(d);
		return names;
	}

	// Writes through a fresh object and returns the bytes that reached the disk.
	template <typename F>
	Bytes written_by(F p_write, bool p_big_endian = false) {
		Ref<FileAccess> f = FileAccess::open(path("out.bin"), FileAccess::WRITE);
		EXPECT_TRUE(f.is_valid());
		if (f.is_null()) {
			return Bytes();
		}
		f->set_big_endian(p_big_endian);
		p_write(f.ptr());
		f->close();
		return read_bytes("out.bin");
	}

	Ref<FileAccess> reader(const Bytes &p_bytes) {
		write_bytes("in.bin", p_bytes);
		Ref<FileAccess> f = FileAccess::open(path("in.bin"), FileAccess::READ);
		EXPECT_TRUE(f.is_valid());
		return f;
	}
};

// Kinds and factories.

TEST_F(FileAccessUnixTest, CreateForPathChoosesTheKindByCaseSensitivePrefix) {
	for (int kind = 0; kind < FileAccess::ACCESS_MAX; kind++) {
		FileAccess::set_create_func(FileAccess::AccessType(kind), create_probe);
	}
	const struct {
		const char *path;
		FileAccess::AccessType kind;
	} cases[] = {
		{ "res://a.txt", FileAccess::ACCESS_RESOURCES },
		{ "uid://abc", FileAccess::ACCESS_RESOURCES },
		{ "user://save.dat", FileAccess::ACCESS_USERDATA },
		{ "pipe://x", FileAccess::ACCESS_PIPE },
		{ "C:\\data\\a.txt", FileAccess::ACCESS_FILESYSTEM },
		{ "RES://a", FileAccess::ACCESS_FILESYSTEM },
		{ "/tmp/x", FileAccess::ACCESS_FILESYSTEM },
	};
	for (const auto &c : cases) {
		Ref<FileAccess> f = FileAccess::create_for_path(c.path);
		ASSERT_TRUE(f.is_valid()) << c.path;
		EXPECT_EQ(static_cast<ProbeFile *>(f.ptr())->kind(), c.kind) << c.path;
	}
	FileAccess::set_create_func(FileAccess::ACCESS_PIPE, nullptr);
}

TEST_F(FileAccessUnixTest, CreateReportsABadKindAndAMissingFactory) {
	ReportCapture capture;
	EXPECT_TRUE(FileAccess::create(FileAccess::ACCESS_MAX).is_null());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "create");
	EXPECT_NE(capture.reports[0].error.find("p_access"), std::string::npos);
	EXPECT_NE(capture.reports[0].error.find("ACCESS_MAX"), std::string::npos);

	capture.clear();
	// No pipe class is registered on this platform.
	Error err = OK;
	EXPECT_TRUE(FileAccess::open("pipe://x", FileAccess::READ, &err).is_null());
	EXPECT_NE(err, OK);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"create_func[p_access]\" is null.");
}

// Path rewriting.

TEST_F(FileAccessUnixTest, FixPathMapsEachKindThroughItsRoot) {
	const String project = path("project");
	const String user = path("user");
	const struct {
		FileAccess::AccessType kind;
		const char *in;
		String out;
	} cases[] = {
		{ FileAccess::ACCESS_RESOURCES, "res://a.txt", project + "/a.txt" },
		{ FileAccess::ACCESS_RESOURCES, "res://dir\\a.txt", project + "/dir/a.txt" },
		{ FileAccess::ACCESS_RESOURCES, "res://a/res://b", project + "/a/res:/b" },
		{ FileAccess::ACCESS_RESOURCES, "res://../x", String() },
		{ FileAccess::ACCESS_RESOURCES, "res://a/..\\..\\x", String() },
		{ FileAccess::ACCESS_RESOURCES, "uid://abc", String() },
		{ FileAccess::ACCESS_RESOURCES, "user://a", "user://a" },
		{ FileAccess::ACCESS_RESOURCES, "/abs/a", "/abs/a" },
		{ FileAccess::ACCESS_USERDATA, "user://save.dat", user + "/save.dat" },
		{ FileAccess::ACCESS_USERDATA, "user://a/../../x", String() },
		{ FileAccess::ACCESS_USERDATA, "res://a", "res://a" },
		{ FileAccess::ACCESS_FILESYSTEM, "C:\\data\\a.txt", "C:/data/a.txt" },
		{ FileAccess::ACCESS_FILESYSTEM, "res://a", "res://a" },
	};
	for (const auto &c : cases) {
		FileAccess::set_create_func(c.kind, create_probe);
		Ref<FileAccess> f = FileAccess::create(c.kind);
		EXPECT_EQ(static_cast<ProbeFile *>(f.ptr())->fixed(c.in), c.out) << c.in;
		FileAccessUnix::make_default_for_disk();
	}
}

TEST_F(FileAccessUnixTest, FixPathTurnsARegisteredIdIntoItsPath) {
	ReportCapture capture;
	ResourceUID *uids = memnew(ResourceUID);
	object_initialize_instance(uids);
	uids->add_id(34, "res://dir/a.txt");
	uids->add_id(35, "/elsewhere/b.txt");
	FileAccess::set_create_func(FileAccess::ACCESS_RESOURCES, create_probe);
	Ref<FileAccess> res = FileAccess::create(FileAccess::ACCESS_RESOURCES);
	ProbeFile *probe = static_cast<ProbeFile *>(res.ptr());
	EXPECT_EQ(uids->id_to_text(34), String("uid://ba"));
	EXPECT_EQ(probe->fixed("uid://ba"), path("project") + "/dir/a.txt");
	EXPECT_EQ(probe->fixed(uids->id_to_text(35)), String("/elsewhere/b.txt"));
	EXPECT_EQ(probe->fixed("uid://bc"), String()); // 36 is not registered
	EXPECT_EQ(probe->fixed("uid://<invalid>"), String());
	EXPECT_EQ(settings->globalize_path("uid://ba"), path("project") + "/dir/a.txt");
	EXPECT_EQ(settings->globalize_path("uid://zz"), String());
	EXPECT_TRUE(capture.reports.empty());
	res.unref();
	object_memdelete(uids);
	FileAccessUnix::make_default_for_disk();
}

TEST_F(FileAccessUnixTest, FixPathExamplesWithoutRoots) {
	settings->set_project_root_path(String());
	os.user_dir = "/d/u";
	FileAccess::set_create_func(FileAccess::ACCESS_RESOURCES, create_probe);
	FileAccess::set_create_func(FileAccess::ACCESS_USERDATA, create_probe);
	Ref<FileAccess> res = FileAccess::create(FileAccess::ACCESS_RESOURCES);
	EXPECT_EQ(static_cast<ProbeFile *>(res.ptr())->fixed("res://dir\\a.txt"), String("dir/a.txt"));
	Ref<FileAccess> user = FileAccess::create(FileAccess::ACCESS_USERDATA);
	EXPECT_EQ(static_cast<ProbeFile *>(user.ptr())->fixed("user://save.dat"), String("/d/u/save.dat"));
	os.user_dir = String();
	EXPECT_EQ(static_cast<ProbeFile *>(user.ptr())->fixed("user://save.dat"), String("save.dat"));

	// Without project settings resource paths are left as they are.
	delete settings;
	settings = nullptr;
	EXPECT_EQ(static_cast<ProbeFile *>(res.ptr())->fixed("res://dir\\a.txt"), String("res://dir/a.txt"));
}

// Opening.

TEST_F(FileAccessUnixTest, OpenThroughVirtualPathsAndReportNothingOnFailure) {
	ReportCapture capture;
	{
		Ref<FileAccess> f = FileAccess::open("res://data.txt", FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		EXPECT_TRUE(f->store_string("project"));
		EXPECT_EQ(f->get_path(), String("res://data.txt"));
		EXPECT_EQ(f->get_path_absolute(), path("project/data.txt"));
	}
	EXPECT_EQ(read_bytes("project/data.txt"), Bytes({ 'p', 'r', 'o', 'j', 'e', 'c', 't' }));
	{
		Ref<FileAccess> f = FileAccess::open("user://save.dat", FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
	}
	EXPECT_TRUE(exists_on_disk("user/save.dat"));
	EXPECT_TRUE(FileAccess::exists("res://data.txt"));
	EXPECT_FALSE(FileAccess::exists("res://nothing.txt"));
	EXPECT_FALSE(FileAccess::exists("res://"));

	const struct {
		String path;
		int mode;
		Error err;
	} cases[] = {
		{ path("missing.txt"), FileAccess::READ, ERR_FILE_NOT_FOUND },
		{ path("missing.txt"), FileAccess::READ_WRITE, ERR_FILE_NOT_FOUND },
		{ path("nodir/new.txt"), FileAccess::WRITE, ERR_FILE_NOT_FOUND },
		{ path("project"), FileAccess::READ, ERR_FILE_CANT_OPEN },
		{ path("project"), FileAccess::WRITE, ERR_FILE_CANT_OPEN },
		{ path("project/data.txt"), 5, ERR_INVALID_PARAMETER },
		{ "res://../escape.txt", FileAccess::WRITE, ERR_FILE_BAD_PATH },
		{ "user://../../escape.txt", FileAccess::WRITE, ERR_FILE_BAD_PATH },
		{ "uid://abc", FileAccess::READ, ERR_FILE_BAD_PATH },
	};
	for (const auto &c : cases) {
		Error err = OK;
		EXPECT_TRUE(FileAccess::open(c.path, c.mode, &err).is_null()) << utf8(c.path);
		EXPECT_EQ(err, c.err) << utf8(c.path);
	}
	{
		String with_nul = path("project/data.txt");
		with_nul += String("x");
		with_nul.set(with_nul.length() - 5, 0);
		Error err = OK;
		EXPECT_TRUE(FileAccess::open(with_nul, FileAccess::READ, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	}
	EXPECT_FALSE(exists_on_disk("escape.txt"));
	EXPECT_FALSE(exists_on_disk("project/escape.txt"));
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(FileAccessUnixTest, ScriptedOpenKeepsTheCodePerThread) {
	EXPECT_TRUE(FileAccess::_open_scripted(path("missing.txt"), FileAccess::READ).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_NOT_FOUND);
	write_bytes("there.txt", { 'x' });
	EXPECT_TRUE(FileAccess::_open_scripted(path("there.txt"), FileAccess::READ).is_valid());
	EXPECT_EQ(FileAccess::get_open_error(), OK);

	// Another thread's failure stays with that thread.
	Error seen_there = OK;
	std::thread other([&]() {
		FileAccess::_open_scripted(path("project"), FileAccess::READ);
		seen_there = FileAccess::get_open_error();
	});
	other.join();
	EXPECT_EQ(seen_there, ERR_FILE_CANT_OPEN);
	EXPECT_EQ(FileAccess::get_open_error(), OK);
}

TEST_F(FileAccessUnixTest, DescriptorsAreClosedOnExec) {
	write_bytes("a.txt", { 'a' });
	Ref<FileAccess> f = FileAccess::open(path("a.txt"), FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	const std::string target = utf8(f->get_path_absolute());
	int found = 0;
	DIR *d = opendir("/proc/self/fd");
	ASSERT_NE(d, nullptr);
	while (dirent *e = readdir(d)) {
		char link[4096];
		const std::string entry = std::string("/proc/self/fd/") + e->d_name;
		const ssize_t n = readlink(entry.c_str(), link, sizeof(link) - 1);
		if (n <= 0) {
			continue;
		}
		link[n] = 0;
		if (target == link) {
			found++;
			EXPECT_TRUE(fcntl(atoi(e->d_name), F_GETFD) & FD_CLOEXEC);
		}
	}
	closedir(d);
	EXPECT_EQ(found, 1);
}

// Typed writes, byte by byte.

TEST_F(FileAccessUnixTest, IntegersAndFloatsInBothByteOrders) {
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_16(0x0102); }), Bytes({ 0x02, 0x01 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_16(0x0102); }, true), Bytes({ 0x01, 0x02 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_32(1); }, true), Bytes({ 0, 0, 0, 1 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_32(0x11223344); }), Bytes({ 0x44, 0x33, 0x22, 0x11 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_64(0x0102030405060708ull); }),
			Bytes({ 8, 7, 6, 5, 4, 3, 2, 1 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_64(0x0102030405060708ull); }, true),
			Bytes({ 1, 2, 3, 4, 5, 6, 7, 8 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_8(0xAB); }), Bytes({ 0xAB }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_float(1.0f); }), Bytes({ 0x00, 0x00, 0x80, 0x3F }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_float(1.0f); }, true), Bytes({ 0x3F, 0x80, 0x00, 0x00 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_double(-2.0); }), Bytes({ 0, 0, 0, 0, 0, 0, 0, 0xC0 }));
	// Reals are always written as 4-byte floats.
	EXPECT_EQ(written_by([](FileAccess *f) {
		f->set_real_is_double(true);
		f->store_real(1.0f);
	}),
			Bytes({ 0x00, 0x00, 0x80, 0x3F }));
}

TEST_F(FileAccessUnixTest, HalfFloatsTruncateAndFlush) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	const struct {
		float value;
		uint16_t half;
	} cases[] = {
		{ 65504.0f, 0x7BFF },
		{ 1e-6f, 0x0000 },
		{ -1e-6f, 0x0000 },
		{ -0.0f, 0x0000 },
		{ nan, 0x7FFF },
		{ -nan, 0xFFFF },
		{ inf, 0x7C00 },
		{ -inf, 0xFC00 },
		{ 65536.0f, 0x7C00 },
		{ 1.0f, 0x3C00 },
		{ -2.0f, 0xC000 },
		{ 0.333333f, 0x3555 }, // truncated, not rounded
		{ 6.103515625e-05f, 0x0400 }, // smallest normal half
	};
	for (const auto &c : cases) {
		EXPECT_EQ(written_by([&](FileAccess *f) { f->store_half(c.value); }),
				Bytes({ uint8_t(c.half & 0xff), uint8_t(c.half >> 8) }))
				<< c.value;
	}
}

TEST_F(FileAccessUnixTest, TypedReads) {
	{
		Ref<FileAccess> f = reader({ 0x01, 0x02 });
		EXPECT_EQ(f->get_16(), 0x0201);
		f->seek(0);
		f->set_big_endian(true);
		EXPECT_EQ(f->get_16(), 0x0102);
	}
	{
		Ref<FileAccess> f = reader({ 0x44, 0x33, 0x22, 0x11, 1, 2, 3, 4, 5, 6, 7, 8 });
		EXPECT_EQ(f->get_32(), 0x11223344u);
		f->set_big_endian(true);
		EXPECT_EQ(f->get_64(), 0x0102030405060708ull);
		EXPECT_FALSE(f->eof_reached());
		// At the end: 0, the end flag and the end-of-file error.
		EXPECT_EQ(f->get_8(), 0);
		EXPECT_TRUE(f->eof_reached());
		EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
		// A seek clears the flag; the error stays until the next transfer.
		f->seek(0);
		EXPECT_FALSE(f->eof_reached());
		EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
		EXPECT_EQ(f->get_8(), 0x44);
		EXPECT_EQ(f->get_error(), OK);
	}
	{
		// Missing bytes of a short read count as 0.
		Ref<FileAccess> f = reader({ 0xAA, 0xBB });
		EXPECT_EQ(f->get_32(), 0xBBAAu);
	}
	{
		Ref<FileAccess> f = reader({ 0x01, 0x00, 0x00, 0x3C, 0x00, 0x7C, 0x00, 0x80, 0xFF, 0x03 });
		EXPECT_EQ(f->get_half(), std::ldexp(1.0f, -24));
		EXPECT_EQ(f->get_half(), 1.0f);
		EXPECT_EQ(f->get_half(), std::numeric_limits<float>::infinity());
		const float negative_zero = f->get_half();
		EXPECT_EQ(negative_zero, 0.0f);
		EXPECT_TRUE(std::signbit(negative_zero));
		EXPECT_EQ(f->get_half(), 1023.0f * std::ldexp(1.0f, -24)); // largest subnormal
	}
	{
		Ref<FileAccess> f = reader({ 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x00, 0x00, 0x80, 0x3F });
		f->set_real_is_double(true);
		EXPECT_EQ(f->get_real(), 1.0f);
		EXPECT_EQ(f->get_position(), 8u);
		f->set_real_is_double(false);
		EXPECT_EQ(f->get_real(), 1.0f);
		EXPECT_EQ(f->get_position(), 12u);
	}
}

TEST_F(FileAccessUnixTest, LinesTokensAndText) {
	{
		Ref<FileAccess> f = reader({ 'a', '\r', '\n', 'b', '\r', 'c', '\n' });
		EXPECT_EQ(f->get_line(), String("a"));
		EXPECT_EQ(f->get_line(), String("b"));
		EXPECT_EQ(f->get_line(), String("c"));
		EXPECT_EQ(f->get_line(), String());
		EXPECT_TRUE(f->eof_reached());
	}
	{
		Ref<FileAccess> f = reader({ 'x', 0, 'y' });
		EXPECT_EQ(f->get_line(), String("x"));
		EXPECT_EQ(f->get_line(), String("y"));
	}
	{
		Ref<FileAccess> f = reader({ 'a', 'b' });
		EXPECT_EQ(f->get_line(), String("ab"));
		EXPECT_TRUE(f->eof_reached());
	}
	{
		// A line longer than the inline buffer, then a UTF-8 line.
		Bytes bytes(1000, 'z');
		bytes.push_back('\n');
		for (uint8_t b : Bytes({ 0xC3, 0xA9, 't', 0xC3, 0xA9 })) {
			bytes.push_back(b);
		}
		Ref<FileAccess> f = reader(bytes);
		EXPECT_EQ(f->get_line(), String("z").repeat(1000));
		EXPECT_EQ(f->get_line(), String(U"\u00e9t\u00e9"));
	}
	{
		Ref<FileAccess> f = reader({ ' ', ' ', 'a', 'b', '\t', 'c', 'd' });
		EXPECT_EQ(f->get_token(), String("ab"));
		EXPECT_EQ(f->get_token(), String("cd"));
		EXPECT_EQ(f->get_token(), String());
	}
	{
		Ref<FileAccess> f = reader({ 0xEF, 0xBB, 0xBF, 'h', 'i' });
		f->get_8();
		EXPECT_EQ(f->get_as_text(), String("hi"));
		EXPECT_EQ(f->get_position(), 1u);
	}
}

TEST_F(FileAccessUnixTest, TextWritesAndByteVectors) {
	EXPECT_EQ(written_by([](FileAccess *f) { EXPECT_TRUE(f->store_line(String())); }), Bytes({ '\n' }));
	EXPECT_EQ(written_by([](FileAccess *f) { EXPECT_TRUE(f->store_string(String())); }), Bytes());
	EXPECT_EQ(written_by([](FileAccess *f) { EXPECT_TRUE(f->store_buffer(Vector<uint8_t>())); }), Bytes());
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_line(String(U"\u00e9")); }), Bytes({ 0xC3, 0xA9, '\n' }));

	ReportCapture capture;
	Ref<FileAccess> f = reader({ 1, 2, 3 });
	EXPECT_TRUE(f->get_buffer(-1).is_empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_length < 0\" is true. Returning: data");
	EXPECT_EQ(capture.reports[0].message, "Length of buffer cannot be smaller than 0.");
	EXPECT_TRUE(f->get_buffer(0).is_empty());
	const Vector<uint8_t> got = f->get_buffer(10);
	ASSERT_EQ(got.size(), 3);
	EXPECT_EQ(got[2], 3);

	// Writing to a read-only stream fails and says so.
	EXPECT_FALSE(f->store_8(1));
	EXPECT_EQ(f->get_error(), ERR_FILE_CANT_WRITE);
}

TEST_F(FileAccessUnixTest, UpdateModesResizeAndLength) {
	Ref<FileAccess> f = FileAccess::open(path("rw.bin"), FileAccess::WRITE_READ);
	ASSERT_TRUE(f.is_valid());
	f->store_32(0x04030201);
	EXPECT_EQ(f->get_length(), 4u);
	f->seek(1);
	EXPECT_EQ(f->get_8(), 2);
	// A write after a read goes where the read stopped.
	f->store_8(0xEE);
	EXPECT_EQ(f->get_8(), 4);
	EXPECT_EQ(f->resize(2), OK);
	EXPECT_EQ(f->get_length(), 2u);
	f->seek_end(-1);
	EXPECT_EQ(f->get_8(), 2);
	f->close();
	EXPECT_FALSE(f->is_open());
	EXPECT_EQ(read_bytes("rw.bin"), Bytes({ 1, 2 }));

	// READ_WRITE keeps the contents.
	EXPECT_EQ(f->reopen(path("rw.bin"), FileAccess::READ_WRITE), OK);
	f->seek_end();
	f->store_8(3);
	f->close();
	EXPECT_EQ(read_bytes("rw.bin"), Bytes({ 1, 2, 3 }));

	ReportCapture capture;
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(f->resize(0), FAILED);
	EXPECT_FALSE(f->store_8(1));
	ASSERT_EQ(capture.reports.size(), 3u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"f\" is null.");
	EXPECT_EQ(capture.reports[0].message, "File must be opened before use.");
}

TEST_F(FileAccessUnixTest, SaveAndSwapReplacesTheTargetOnClose) {
	write_bytes("project/save.cfg", { 'o', 'l', 'd' });
	ASSERT_EQ(chmod((root + "/project/save.cfg").c_str(), 0640), 0);
	FileAccess::set_save_and_swap_enabled(true);
	Ref<FileAccess> f = FileAccess::open("res://save.cfg", FileAccess::WRITE);
	ASSERT_TRUE(f.is_valid());
	f->store_string("new");
	f->flush();
	EXPECT_EQ(read_bytes("project/save.cfg"), Bytes({ 'o', 'l', 'd' }));
	EXPECT_EQ(list("project").size(), 2u);
	f->close();
	EXPECT_EQ(read_bytes("project/save.cfg"), Bytes({ 'n', 'e', 'w' }));
	EXPECT_EQ(list("project"), std::vector<std::string>({ "save.cfg" }));
	struct stat st;
	ASSERT_EQ(stat((root + "/project/save.cfg").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0640u);

	// A new target is simply moved into place.
	{
		Ref<FileAccess> g = FileAccess::open("res://fresh.cfg", FileAccess::WRITE);
		ASSERT_TRUE(g.is_valid());
		g->store_8('x');
	}
	EXPECT_EQ(read_bytes("project/fresh.cfg"), Bytes({ 'x' }));
	EXPECT_EQ(list("project").size(), 2u);
}

// Records.

TEST_F(FileAccessUnixTest, CsvRecords) {
	{
		const std::string text = "a,\"b,c\",\"d\"\"e\"\n\"multi\nline\",x\n";
		Ref<FileAccess> f = reader(Bytes(text.begin(), text.end()));
		const Vector<String> first = f->get_csv_line();
		ASSERT_EQ(first.size(), 3);
		EXPECT_EQ(first[0], String("a"));
		EXPECT_EQ(first[1], String("b,c"));
		EXPECT_EQ(first[2], String("d\"e"));
		const Vector<String> second = f->get_csv_line();
		ASSERT_EQ(second.size(), 2);
		EXPECT_EQ(second[0], String("multi\nline"));
		EXPECT_EQ(second[1], String("x"));
		const Vector<String> at_end = f->get_csv_line();
		ASSERT_EQ(at_end.size(), 1);
		EXPECT_EQ(at_end[0], String());

		ReportCapture capture;
		EXPECT_TRUE(f->get_csv_line(";;").is_empty());
		EXPECT_TRUE(f->get_csv_line("\"").is_empty());
		ASSERT_EQ(capture.reports.size(), 2u);
		EXPECT_EQ(capture.reports[0].message, "Only single character delimiters are supported to parse CSV lines.");
		EXPECT_EQ(capture.reports[1].message,
				"The double quotation mark character (\") is not supported as a delimiter for CSV lines.");
	}
	{
		ReportCapture capture;
		const std::string text = "p;\"open";
		Ref<FileAccess> f = reader(Bytes(text.begin(), text.end()));
		const Vector<String> fields = f->get_csv_line(";");
		ASSERT_EQ(fields.size(), 2);
		EXPECT_EQ(fields[1], String("open"));
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
		EXPECT_EQ(capture.reports[0].error, "Reached end of file before closing '\"' in CSV file '" + utf8(path("in.bin")) + "'.");
	}
	Vector<String> values;
	values.push_back("x");
	values.push_back("y\"z");
	values.push_back(String());
	const std::string expected = "x,\"y\"\"z\",\n";
	EXPECT_EQ(written_by([&](FileAccess *f) { EXPECT_TRUE(f->store_csv_line(values)); }),
			Bytes(expected.begin(), expected.end()));
	values.clear();
	values.push_back("a\rb");
	values.push_back("c;d");
	const std::string semicolons = "a\rb;\"c;d\"\n";
	EXPECT_EQ(written_by([&](FileAccess *f) { EXPECT_TRUE(f->store_csv_line(values, ";")); }),
			Bytes(semicolons.begin(), semicolons.end()));
}

TEST_F(FileAccessUnixTest, PascalStringsCheckTheirLength) {
	EXPECT_EQ(written_by([](FileAccess *f) { EXPECT_TRUE(f->store_pascal_string(String(U"\u00e9"))); }),
			Bytes({ 0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9 }));
	EXPECT_EQ(written_by([](FileAccess *f) { f->store_pascal_string("ab"); }, true),
			Bytes({ 0, 0, 0, 2, 'a', 'b' }));
	{
		Ref<FileAccess> f = reader({ 0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9, 0, 0, 0, 0 });
		EXPECT_EQ(f->get_pascal_string(), String(U"\u00e9"));
		EXPECT_EQ(f->get_pascal_string(), String());
		EXPECT_EQ(f->get_error(), OK);
	}
	{
		// A count beyond the file is refused before anything is allocated.
		ReportCapture capture;
		Ref<FileAccess> f = reader({ 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b' });
		EXPECT_EQ(f->get_pascal_string(), String());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "get_pascal_string");
		EXPECT_EQ(f->get_position(), 4u);
	}
}

// Whole files and digests.

TEST_F(FileAccessUnixTest, WholeFiles) {
	write_bytes("project/text.txt", { 0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9, '\n' });
	EXPECT_EQ(FileAccess::get_file_as_bytes("res://text.txt").size(), 7);
	EXPECT_EQ(FileAccess::get_file_as_string("res://text.txt"), String(U"h\u00e9\n"));
	write_bytes("empty.txt", {});
	EXPECT_TRUE(FileAccess::get_file_as_bytes(path("empty.txt")).is_empty());

	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(FileAccess::get_file_as_bytes("res://missing", &err).is_empty());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	err = OK;
	EXPECT_EQ(FileAccess::get_file_as_string("res://missing", &err), String());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(capture.reports.empty());

	EXPECT_TRUE(FileAccess::get_file_as_bytes("res://missing").is_empty());
	EXPECT_EQ(FileAccess::get_file_as_string("res://missing"), String());
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: Vector<uint8_t>()");
	EXPECT_EQ(capture.reports[0].message, "Can't open file from path 'res://missing'.");
	EXPECT_EQ(capture.reports[1].error, "Method/function failed. Returning: String()");
	EXPECT_EQ(capture.reports[1].message, "Can't get file as string from path 'res://missing'.");
}

TEST_F(FileAccessUnixTest, Digests) {
	write_bytes("empty.txt", {});
	write_bytes("abc.txt", { 'a', 'b', 'c' });
	EXPECT_EQ(FileAccess::get_md5(path("empty.txt")), String("d41d8cd98f00b204e9800998ecf8427e"));
	EXPECT_EQ(FileAccess::get_md5(path("abc.txt")), String("900150983cd24fb0d6963f7d28e17f72"));
	EXPECT_EQ(FileAccess::get_sha256(path("abc.txt")),
			String("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
	EXPECT_EQ(FileAccess::get_md5(path("missing.txt")), String());
	EXPECT_EQ(FileAccess::get_sha256(path("missing.txt")), String());

	// Larger than one read: every chunk counts.
	Bytes big(100000);
	for (size_t i = 0; i < big.size(); i++) {
		big[i] = uint8_t(i * 7);
	}
	write_bytes("big.bin", big);
	String whole;
	Vector<uint8_t> bytes;
	EXPECT_EQ(bytes.resize(int64_t(big.size())), OK);
	memcpy(bytes.ptrw(), big.data(), big.size());
	unsigned char hash[16];
	ASSERT_EQ(CryptoCore::md5(bytes.ptr(), int(bytes.size()), hash), OK);
	EXPECT_EQ(FileAccess::get_md5(path("big.bin")), String::hex_encode_buffer(hash, 16));
}

// Temporary files.

TEST_F(FileAccessUnixTest, TemporaryFilesAreExclusivePrivateAndRemoved) {
	String kept_path;
	{
		Error err = FAILED;
		Ref<FileAccess> f = FileAccess::create_temp(FileAccess::READ_WRITE, "save", ".log", false, &err);
		ASSERT_EQ(err, OK);
		ASSERT_TRUE(f.is_valid());
		const String name = f->get_path_absolute().get_file();
		EXPECT_TRUE(name.begins_with("save-19700101000000"));
		EXPECT_TRUE(name.ends_with(".log"));
		EXPECT_FALSE(name.ends_with("..log"));
		EXPECT_EQ(f->get_path_absolute().get_base_dir(), path("tmp"));
		struct stat st;
		ASSERT_EQ(stat(utf8(f->get_path_absolute()).c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 0777, 0600u);
		EXPECT_TRUE(f->store_32(7));
		f->seek(0);
		EXPECT_EQ(f->get_32(), 7u);
	}
	EXPECT_TRUE(list("tmp").empty());
	{
		Ref<FileAccess> f = FileAccess::create_temp(FileAccess::WRITE, String(), String(), true);
		ASSERT_TRUE(f.is_valid());
		kept_path = f->get_path_absolute();
		EXPECT_EQ(kept_path.get_file(), String("197001010000000"));
	}
	EXPECT_EQ(list("tmp").size(), 1u);
	EXPECT_TRUE(FileAccess::exists(kept_path));

	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(FileAccess::create_temp(FileAccess::WRITE, "a/b", String(), false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	EXPECT_TRUE(FileAccess::create_temp(FileAccess::WRITE, String(), "x:y", false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: Ref<FileAccess>()");
	EXPECT_EQ(capture.reports[0].message, "Error while creating temporary file: \"a/b\" is not a valid prefix.");
	EXPECT_EQ(capture.reports[1].message, "Error while creating temporary file: \"x:y\" is not a valid extension.");
}

TEST_F(FileAccessUnixTest, TemporaryFileNeverFollowsAPlantedLink) {
	// The clock and the date are fixed, so the first name is known in advance.
	write_bytes("victim.txt", { 'v' });
	ASSERT_EQ(symlink((root + "/victim.txt").c_str(), (root + "/tmp/t-197001010000000.tmp").c_str()), 0);
	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::create_temp(FileAccess::WRITE, "t", "tmp", false, &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(f->get_path_absolute().get_file(), String("t-1970010100000001.tmp"));
	f->store_string("data");
	f.unref();
	EXPECT_EQ(read_bytes("victim.txt"), Bytes({ 'v' }));
}

// Path attributes.

TEST_F(FileAccessUnixTest, PathQueries) {
	write_bytes("project/five.bin", { 1, 2, 3, 4, 5 });
	EXPECT_EQ(FileAccess::get_size("res://five.bin"), 5);
	EXPECT_GT(FileAccess::get_modified_time("res://five.bin"), 0u);
	EXPECT_GT(FileAccess::get_access_time("res://five.bin"), 0u);

	EXPECT_EQ(FileAccess::set_unix_permissions("res://five.bin", 0640), OK);
	EXPECT_EQ(FileAccess::get_unix_permissions("res://five.bin"),
			uint32_t(FileAccess::UNIX_READ_OWNER | FileAccess::UNIX_WRITE_OWNER | FileAccess::UNIX_READ_GROUP));
	EXPECT_FALSE(FileAccess::get_read_only_attribute("res://five.bin"));
	EXPECT_EQ(FileAccess::set_read_only_attribute("res://five.bin", true), OK);
	EXPECT_TRUE(FileAccess::get_read_only_attribute("res://five.bin"));
	EXPECT_EQ(FileAccess::get_unix_permissions("res://five.bin"), 0440u);
	EXPECT_EQ(FileAccess::set_read_only_attribute("res://five.bin", false), OK);
	EXPECT_FALSE(FileAccess::get_read_only_attribute("res://five.bin"));

	write_bytes("project/.hidden", {});
	EXPECT_TRUE(FileAccess::get_hidden_attribute("res://.hidden"));
	EXPECT_FALSE(FileAccess::get_hidden_attribute("res://five.bin"));
	EXPECT_EQ(FileAccess::set_hidden_attribute("res://five.bin", true), ERR_UNAVAILABLE);

	ReportCapture capture;
	EXPECT_EQ(FileAccess::get_modified_time("res://missing"), 0u);
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(FileAccess::get_size("res://"), -1);
	EXPECT_EQ(FileAccess::get_size("res://../five.bin"), -1);
	EXPECT_EQ(FileAccess::get_access_time("res://missing"), 0u);
	ASSERT_EQ(capture.reports.size(), 3u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: -1");
	EXPECT_EQ(capture.reports[0].message, "Failed to get size for: res://");
	EXPECT_EQ(capture.reports[2].error, "Method/function failed. Returning: 0");
	EXPECT_EQ(capture.reports[2].message, "Failed to get access time for: res://missing");

	capture.clear();
	EXPECT_EQ(FileAccess::get_size("pipe://x"), -1);
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[1].error, "Condition \"fa.is_null()\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[1].message, "Cannot create FileAccess for path 'pipe://x'.");
}

TEST_F(FileAccessUnixTest, ExtendedAttributes) {
	write_bytes("project/x.bin", { 1 });
	const Error err = FileAccess::set_extended_attribute_string("res://x.bin", "note", "hi");
	if (err == ERR_UNAVAILABLE) {
		GTEST_SKIP() << "the file system keeps no user attributes";
	}
	ASSERT_EQ(err, OK);
	const Vector<uint8_t> raw = FileAccess::get_extended_attribute("res://x.bin", "note");
	ASSERT_EQ(raw.size(), 3);
	EXPECT_EQ(raw[2], 0);
	EXPECT_EQ(FileAccess::get_extended_attribute_string("res://x.bin", "note"), String("hi"));
	const Vector<String> names = FileAccess::get_extended_attributes_list("res://x.bin");
	ASSERT_EQ(names.size(), 1);
	EXPECT_EQ(names[0], String("note"));
	EXPECT_EQ(FileAccess::remove_extended_attribute("res://x.bin", "note"), OK);
	EXPECT_TRUE(FileAccess::get_extended_attributes_list("res://x.bin").is_empty());
	EXPECT_TRUE(FileAccess::get_extended_attribute("res://x.bin", "note").is_empty());
}

} // namespace
