#include "core/io/file_access_encrypted.h"

#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/temp_folder.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex_bytes(const char *p_hex) {
	Bytes out;
	for (const char *c = p_hex; c[0] && c[1]; c += 2) {
		out.push_back(uint8_t(std::stoi(std::string(c, 2), nullptr, 16)));
	}
	return out;
}

Vector<uint8_t> vec(const Bytes &p_bytes) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return v;
}

class FileAccessEncryptedTest : public ::testing::Test {
protected:
	TempFolder temp;
	std::string root;
	std::unique_ptr<ReportCapture> capture;
	// NIST SP 800-38A, F.3.17 (CFB128-AES256).
	const Vector<uint8_t> nist_key = vec(hex_bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
	const Vector<uint8_t> nist_iv = vec(hex_bytes("000102030405060708090a0b0c0d0e0f"));

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		root = temp.create("qn_encrypted_");
		ASSERT_FALSE(root.empty());
		FileAccessUnix::make_default_for_disk();
		FileAccess::set_save_and_swap_enabled(false);
		capture = std::make_unique<ReportCapture>();
	}

	void TearDown() override {
		capture.reset();
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
		EXPECT_TRUE(temp.remove());
	}

	String path(const std::string &p_name) const { return String((root + "/" + p_name).c_str()); }
	Bytes disk(const std::string &p_name) const {
		std::ifstream in(root + "/" + p_name, std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	void write(const std::string &p_name, const Bytes &p_content, const Vector<uint8_t> &p_key,
			const Vector<uint8_t> &p_iv = Vector<uint8_t>()) {
		Ref<FileAccess> f = FileAccess::open_encrypted(path(p_name), FileAccess::WRITE, p_key, p_iv);
		ASSERT_TRUE(f.is_valid());
		EXPECT_EQ(FileAccess::get_open_error(), OK);
		EXPECT_TRUE(f->store_buffer(p_content.data(), p_content.size()));
	}
	Bytes read_all(const Ref<FileAccess> &p_file) {
		Bytes out(size_t(p_file->get_length()));
		EXPECT_EQ(p_file->get_buffer(out.data(), out.size()), out.size());
		return out;
	}
};

TEST_F(FileAccessEncryptedTest, LayoutMatchesAKnownAnswer) {
	const Bytes plain = hex_bytes("6bc1bee22e409f96e93d7e117393172a");
	write("a.bin", plain, nist_key, nist_iv);
	const Bytes file = disk("a.bin");
	ASSERT_EQ(file.size(), 4u + 16 + 8 + 16 + 16);
	EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), Bytes({ 'Q', 'N', 'E', 'C' }));
	EXPECT_EQ(Bytes(file.begin() + 20, file.begin() + 28), Bytes({ 16, 0, 0, 0, 0, 0, 0, 0 }));
	EXPECT_EQ(Bytes(file.begin() + 28, file.begin() + 44), hex_bytes("000102030405060708090a0b0c0d0e0f"));
	EXPECT_EQ(Bytes(file.begin() + 44, file.end()), hex_bytes("dc7e84bfda79164b7ecd8486985d3860"));

	Ref<FileAccess> f = FileAccess::open_encrypted(path("a.bin"), FileAccess::READ, nist_key);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(read_all(f), plain);
}

TEST_F(FileAccessEncryptedTest, EmptyAndPaddedContent) {
	write("empty.bin", {}, nist_key, nist_iv);
	const Bytes empty = disk("empty.bin");
	ASSERT_EQ(empty.size(), 44u);
	EXPECT_EQ(Bytes(empty.begin() + 4, empty.begin() + 20), hex_bytes("d41d8cd98f00b204e9800998ecf8427e"));
	Ref<FileAccess> f = FileAccess::open_encrypted(path("empty.bin"), FileAccess::READ, nist_key);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 0u);

	const Bytes seventeen(17, 0x5a);
	write("17.bin", seventeen, nist_key);
	EXPECT_EQ(disk("17.bin").size(), 44u + 32);
	f = FileAccess::open_encrypted(path("17.bin"), FileAccess::READ_WRITE, nist_key); // anything but WRITE reads
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 17u);
	EXPECT_EQ(read_all(f), seventeen);
	EXPECT_TRUE(capture->reports.empty());
}

TEST_F(FileAccessEncryptedTest, RandomIVsDifferButTheDigestDoesNot) {
	const Bytes content(40, 7);
	write("a.bin", content, nist_key);
	write("b.bin", content, nist_key);
	const Bytes a = disk("a.bin");
	const Bytes b = disk("b.bin");
	ASSERT_EQ(a.size(), b.size());
	EXPECT_EQ(Bytes(a.begin(), a.begin() + 28), Bytes(b.begin(), b.begin() + 28));
	EXPECT_NE(Bytes(a.begin() + 28, a.begin() + 44), Bytes(b.begin() + 28, b.begin() + 44));
	EXPECT_NE(Bytes(a.begin() + 44, a.end()), Bytes(b.begin() + 44, b.end()));
	// A given IV makes the output repeatable.
	write("c.bin", content, nist_key, nist_iv);
	write("d.bin", content, nist_key, nist_iv);
	EXPECT_EQ(disk("c.bin"), disk("d.bin"));
}

TEST_F(FileAccessEncryptedTest, WrongKeyAndShortFilesAreCorrupt) {
	write("a.bin", Bytes(20, 1), nist_key);
	Vector<uint8_t> other = nist_key;
	other.ptrw()[0] ^= 1;
	testing::internal::CaptureStderr();
	EXPECT_TRUE(FileAccess::open_encrypted(path("a.bin"), FileAccess::READ, other).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_CORRUPT);
	ASSERT_FALSE(capture->reports.empty());
	EXPECT_EQ(capture->reports.back().message,
			"The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, "
			"or that the provided decryption key is invalid.");

	// The header announces more than the file holds.
	Bytes file = disk("a.bin");
	file[20] = 200;
	std::ofstream(root + "/long.bin", std::ios::binary).write(reinterpret_cast<const char *>(file.data()), file.size());
	EXPECT_TRUE(FileAccess::open_encrypted(path("long.bin"), FileAccess::READ, nist_key).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_CORRUPT);
	// A length near 2^64 must not wrap the bound check.
	for (int i = 20; i < 28; i++) {
		file[size_t(i)] = 0xff;
	}
	std::ofstream(root + "/huge.bin", std::ios::binary).write(reinterpret_cast<const char *>(file.data()), file.size());
	EXPECT_TRUE(FileAccess::open_encrypted(path("huge.bin"), FileAccess::READ, nist_key).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_CORRUPT);
	// Another magic.
	file[0] = 'X';
	std::ofstream(root + "/magic.bin", std::ios::binary).write(reinterpret_cast<const char *>(file.data()), file.size());
	EXPECT_TRUE(FileAccess::open_encrypted(path("magic.bin"), FileAccess::READ, nist_key).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_UNRECOGNIZED);
	// A missing file keeps the opener's own code.
	EXPECT_TRUE(FileAccess::open_encrypted(path("missing.bin"), FileAccess::READ, nist_key).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_NOT_FOUND);
	testing::internal::GetCapturedStderr();
}

TEST_F(FileAccessEncryptedTest, EveryCutInTheHeaderIsCorrupt) {
	// An empty content: the header (magic, digest, length, IV) is the whole file, and
	// a cut anywhere in it must fail the open rather than compare unread bytes.
	write("e.bin", Bytes(), nist_key, nist_iv);
	const Bytes full = disk("e.bin");
	ASSERT_EQ(full.size(), 44u);
	testing::internal::CaptureStderr();
	for (size_t cut = 4; cut < full.size(); cut++) {
		SCOPED_TRACE(cut);
		std::ofstream(root + "/cut.bin", std::ios::binary)
				.write(reinterpret_cast<const char *>(full.data()), std::streamsize(cut));
		capture->clear();
		EXPECT_TRUE(FileAccess::open_encrypted(path("cut.bin"), FileAccess::READ, nist_key).is_null());
		EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_CORRUPT);
		ASSERT_FALSE(capture->reports.empty());
		EXPECT_TRUE(capture->reports.back().error.find("get_buffer") != std::string::npos)
				<< capture->reports.back().error;
	}
	testing::internal::GetCapturedStderr();
	EXPECT_TRUE(FileAccess::open_encrypted(path("e.bin"), FileAccess::READ, nist_key).is_valid());
}

TEST_F(FileAccessEncryptedTest, BadKeyAndIVLengths) {
	testing::internal::CaptureStderr();
	EXPECT_TRUE(FileAccess::open_encrypted(path("a.bin"), FileAccess::WRITE, vec(Bytes(31, 1))).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(FileAccess::open_encrypted(path("a.bin"), FileAccess::WRITE, nist_key, vec(Bytes(5, 1))).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_INVALID_PARAMETER);
	testing::internal::GetCapturedStderr();

	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	Ref<FileAccess> base = FileAccess::open(path("b.bin"), FileAccess::WRITE);
	ASSERT_EQ(fae->open_and_parse(base, nist_key, FileAccessEncrypted::MODE_WRITE_AES256), OK);
	testing::internal::CaptureStderr();
	EXPECT_EQ(fae->open_and_parse(base, nist_key, FileAccessEncrypted::MODE_WRITE_AES256), ERR_ALREADY_IN_USE);
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(capture->reports.back().message, "Can't open file while another file from path '" +
														std::string(string_to_utf8(path("b.bin")).get_data()) +
														"' is open.");
}

TEST_F(FileAccessEncryptedTest, SeekReadAndWriteInPlace) {
	Ref<FileAccess> f = FileAccess::open_encrypted(path("a.bin"), FileAccess::WRITE, nist_key);
	ASSERT_TRUE(f.is_valid());
	const uint8_t abc[] = { 'a', 'b', 'c', 'd' };
	EXPECT_TRUE(f->store_buffer(abc, 4));
	f->seek(1);
	const uint8_t xy[] = { 'x', 'y' };
	EXPECT_TRUE(f->store_buffer(xy, 2)); // overwrites in place
	f->seek(100); // clamps to the content
	EXPECT_EQ(f->get_position(), 4u);
	EXPECT_TRUE(f->store_buffer(xy, 2)); // grows
	testing::internal::CaptureStderr();
	uint8_t dummy[2];
	EXPECT_EQ(f->get_buffer(dummy, 2), 0u);
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(capture->reports.back().message, "File has not been opened in read mode.");
	f->close();

	f = FileAccess::open_encrypted(path("a.bin"), FileAccess::READ, nist_key);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(read_all(f), Bytes({ 'a', 'x', 'y', 'd', 'x', 'y' }));
	f->seek(100);
	EXPECT_EQ(f->get_position(), 6u);
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_buffer(dummy, 1), 0u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	f->seek_end(-2);
	EXPECT_EQ(f->get_8(), 'x');
	EXPECT_FALSE(f->store_8(1));
}

TEST_F(FileAccessEncryptedTest, PasswordKeyIsTheHexDigest) {
	{
		Ref<FileAccess> f = FileAccess::open_encrypted_with_pass(path("p.bin"), FileAccess::WRITE, "");
		ASSERT_TRUE(f.is_valid());
		f->store_string("secret");
	}
	const char *hex = "d41d8cd98f00b204e9800998ecf8427e"; // MD5 of no bytes
	Vector<uint8_t> key;
	for (const char *c = hex; *c; c++) {
		key.push_back(uint8_t(*c));
	}
	Ref<FileAccess> f = FileAccess::open_encrypted(path("p.bin"), FileAccess::READ, key);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(read_all(f), Bytes({ 's', 'e', 'c', 'r', 'e', 't' }));
	f = FileAccess::open_encrypted_with_pass(path("p.bin"), FileAccess::READ, "");
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 6u);
}

} // namespace
