#include "core/io/file_access_compressed.h"

#include "core/io/compression.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "drivers/unix/file_access_unix.h"
#include "core/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const Compression::Mode MODES[] = { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD,
	Compression::MODE_GZIP };

String from_utf8(const std::string &p_str) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_str.c_str(), int64_t(p_str.size())), OK);
	return s;
}

void put_u32(Bytes &r_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}

void set_u32(Bytes &r_out, size_t p_at, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_out[p_at + size_t(i)] = uint8_t(p_value >> (8 * i));
	}
}

Bytes with_u32(Bytes p_bytes, size_t p_at, uint32_t p_value) {
	set_u32(p_bytes, p_at, p_value);
	return p_bytes;
}

Bytes compress_block(const uint8_t *p_src, size_t p_size, Compression::Mode p_mode) {
	Bytes out(size_t(Compression::get_max_compressed_buffer_size(int64_t(p_size), p_mode)));
	const int64_t n = Compression::compress(out.data(), p_src, int64_t(p_size), p_mode);
	EXPECT_GE(n, 0);
	out.resize(size_t(n < 0 ? 0 : n));
	return out;
}

// The file layout, assembled field by field from given blocks.
Bytes assemble(const std::string &p_magic, uint32_t p_mode, uint32_t p_block_size, uint32_t p_total,
		const std::vector<Bytes> &p_blocks) {
	Bytes out(p_magic.begin(), p_magic.end());
	put_u32(out, p_mode);
	put_u32(out, p_block_size);
	put_u32(out, p_total);
	for (const Bytes &b : p_blocks) {
		put_u32(out, uint32_t(b.size()));
	}
	for (const Bytes &b : p_blocks) {
		out.insert(out.end(), b.begin(), b.end());
	}
	out.insert(out.end(), p_magic.begin(), p_magic.end());
	return out;
}

// What a writer must produce for p_content: every block compressed on its own.
Bytes layout_of(const std::string &p_magic, Compression::Mode p_mode, uint32_t p_block_size, const Bytes &p_content) {
	std::vector<Bytes> blocks;
	const size_t count = p_content.size() / p_block_size + 1;
	for (size_t i = 0; i < count; i++) {
		const size_t begin = i * p_block_size;
		const size_t length = i + 1 == count ? p_content.size() % p_block_size : p_block_size;
		blocks.push_back(compress_block(p_content.data() + begin, length, p_mode));
	}
	return assemble(p_magic, uint32_t(p_mode), p_block_size, uint32_t(p_content.size()), blocks);
}

Bytes pattern(size_t p_size, uint32_t p_seed = 1) {
	// Compressible but not trivial: short runs of a slowly changing byte.
	Bytes out(p_size);
	uint32_t x = p_seed;
	for (size_t i = 0; i < p_size; i++) {
		if (i % 7 == 0) {
			x = x * 1103515245u + 12345u;
		}
		out[i] = uint8_t((x >> 16) & 0x3f);
	}
	return out;
}

Bytes read_all(FileAccess *p_file, uint64_t p_chunk) {
	Bytes out;
	std::vector<uint8_t> chunk(p_chunk);
	while (true) {
		const uint64_t n = p_file->get_buffer(chunk.data(), p_chunk);
		if (n > p_chunk || p_file->get_error() == ERR_FILE_CORRUPT) {
			ADD_FAILURE() << "read failed";
			break;
		}
		out.insert(out.end(), chunk.begin(), chunk.begin() + int64_t(n));
		if (n < p_chunk) {
			break;
		}
	}
	return out;
}

class FileAccessCompressedTest : public ::testing::Test {
protected:
	TempFolder temp;
	std::string root;
	std::unique_ptr<ReportCapture> capture;

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		root = temp.create("qn_compressed_");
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

	String path(const std::string &p_name) const { return from_utf8(root + "/" + p_name); }

	void write_bytes(const std::string &p_name, const Bytes &p_bytes) const {
		std::ofstream out(root + "/" + p_name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
	}
	Bytes read_bytes(const std::string &p_name) const {
		std::ifstream in(root + "/" + p_name, std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	static Ref<FileAccessCompressed> make(const std::string &p_magic, Compression::Mode p_mode, uint32_t p_block) {
		Ref<FileAccessCompressed> f;
		f.instantiate();
		f->configure(String(p_magic.c_str()), p_mode, p_block);
		return f;
	}

	// Writes p_content through a compressed file and returns the bytes on disk.
	Bytes write_compressed(const std::string &p_name, const std::string &p_magic, Compression::Mode p_mode,
			uint32_t p_block, const Bytes &p_content) {
		Ref<FileAccessCompressed> f = make(p_magic, p_mode, p_block);
		EXPECT_EQ(f->reopen(path(p_name), FileAccess::WRITE), OK);
		EXPECT_TRUE(f->store_buffer(p_content.data(), p_content.size()));
		EXPECT_EQ(f->get_length(), p_content.size());
		f->close();
		EXPECT_FALSE(f->is_open());
		return read_bytes(p_name);
	}

	Ref<FileAccessCompressed> open_read(const std::string &p_name, const std::string &p_magic = "QCMP",
			Error p_expect = OK) {
		Ref<FileAccessCompressed> f = make(p_magic, Compression::MODE_ZSTD, 4096);
		EXPECT_EQ(f->reopen(path(p_name), FileAccess::READ), p_expect);
		return f;
	}

	std::vector<std::string> errors() const { return capture->errors(); }
	std::vector<std::string> messages() const {
		std::vector<std::string> out;
		for (const CapturedReport &r : capture->reports) {
			out.push_back(r.message);
		}
		return out;
	}
};

using Strings = std::vector<std::string>;

// Layout.

TEST_F(FileAccessCompressedTest, SmallFileLayoutInEachModeIsByteExact) {
	const std::string text = "Hello, compressed world! Hello, compressed world!";
	const Bytes content(text.begin(), text.end());
	for (Compression::Mode mode : MODES) {
		SCOPED_TRACE(int(mode));
		Ref<FileAccess> w = FileAccess::open_compressed(path("small.bin"), FileAccess::WRITE,
				FileAccess::CompressionMode(mode));
		ASSERT_TRUE(w.is_valid());
		EXPECT_EQ(FileAccess::get_open_error(), OK);
		EXPECT_TRUE(w->store_buffer(content.data(), content.size()));
		w->close();
		const Bytes disk = read_bytes("small.bin");

		const Bytes block = compress_block(content.data(), content.size(), mode);
		Bytes expected = { 'Q', 'C', 'P', 'F' };
		put_u32(expected, uint32_t(mode));
		put_u32(expected, 4096);
		put_u32(expected, uint32_t(content.size()));
		put_u32(expected, uint32_t(block.size()));
		expected.insert(expected.end(), block.begin(), block.end());
		expected.insert(expected.end(), { 'Q', 'C', 'P', 'F' });
		EXPECT_EQ(disk, expected);

		// Each block is its codec's own stream.
		ASSERT_GE(disk.size(), 24u);
		const uint8_t *b = disk.data() + 20;
		switch (mode) {
			case Compression::MODE_FASTLZ:
				EXPECT_EQ(b[0] >> 5, 0); // level 1
				break;
			case Compression::MODE_DEFLATE:
				EXPECT_EQ(b[0], 0x78);
				EXPECT_EQ((b[0] * 256 + b[1]) % 31, 0);
				break;
			case Compression::MODE_ZSTD:
				EXPECT_EQ(Bytes(b, b + 4), (Bytes{ 0x28, 0xb5, 0x2f, 0xfd }));
				break;
			case Compression::MODE_GZIP:
				EXPECT_EQ(Bytes(b, b + 3), (Bytes{ 0x1f, 0x8b, 0x08 }));
				break;
			default:
				break;
		}
	}
	EXPECT_EQ(errors(), Strings());
}

TEST_F(FileAccessCompressedTest, FastLzFileIsExactlyTheseBytes) {
	// Two full blocks of 16 and an empty last one; the magic is padded with spaces.
	const std::string text = "abababababababab0123456789abcdef";
	const Bytes disk =
			write_compressed("exact.bin", "Z9", Compression::MODE_FASTLZ, 16, Bytes(text.begin(), text.end()));
	const Bytes expected = {
		'Z', '9', ' ', ' ', 0, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, // magic, mode, B, T
		6, 0, 0, 0, 17, 0, 0, 0, 5, 0, 0, 0, // compressed sizes
		1, 'a', 'b', 0xE0, 5, 1, // "ab", then 14 bytes from distance 2
		15, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f', // 16 literals
		0, 0, 0xE0, 6, 0, // the empty block, padded to 16 zeros: one literal, 15 from distance 1
		'Z', '9', ' ', ' ',
	};
	EXPECT_EQ(disk, expected);
}

TEST_F(FileAccessCompressedTest, MultiBlockLayoutMatchesTheFormatInEachMode) {
	// 10000 bytes in 4096-byte blocks: 4096, 4096 and 1808; 8192 bytes: a third, empty block.
	for (Compression::Mode mode : MODES) {
		for (size_t size : { size_t(10000), size_t(8192), size_t(0) }) {
			SCOPED_TRACE(std::to_string(int(mode)) + " " + std::to_string(size));
			const Bytes content = pattern(size);
			const Bytes disk = write_compressed("multi.bin", "RSCC", mode, 4096, content);
			EXPECT_EQ(disk, layout_of("RSCC", mode, 4096, content));
			ASSERT_GE(disk.size(), 16u);
			const uint32_t total = uint32_t(disk[12] | disk[13] << 8 | disk[14] << 16 | disk[15] << 24);
			EXPECT_EQ(total, size);
		}
	}
	EXPECT_EQ(errors(), Strings());
}

// Round trips and positioning.

TEST_F(FileAccessCompressedTest, RoundTripsAcrossBlockBoundaries) {
	const uint32_t block = 64;
	const size_t sizes[] = { 0, 1, 15, 16, 63, 64, 65, 128, 129, 1000 };
	const uint64_t chunks[] = { 1, 7, 64, 100, 5000 };
	for (Compression::Mode mode : MODES) {
		for (size_t size : sizes) {
			const Bytes content = pattern(size, uint32_t(size));
			write_compressed("rt.bin", "QCMP", mode, block, content);
			for (uint64_t chunk : chunks) {
				SCOPED_TRACE(std::to_string(int(mode)) + " size " + std::to_string(size) + " chunk " +
						std::to_string(chunk));
				Ref<FileAccessCompressed> r = open_read("rt.bin");
				ASSERT_TRUE(r->is_open());
				EXPECT_EQ(r->get_length(), size);
				EXPECT_EQ(read_all(r.ptr(), chunk), content);
				EXPECT_EQ(r->get_position(), size);
			}
		}
	}
	EXPECT_EQ(errors(), Strings());
}

TEST_F(FileAccessCompressedTest, TypedValuesRoundTripThroughTheBaseClass) {
	Ref<FileAccess> w = FileAccess::open_compressed(path("typed.bin"), FileAccess::WRITE_READ,
			FileAccess::COMPRESSION_ZSTD);
	ASSERT_TRUE(w.is_valid());
	for (uint32_t i = 0; i < 3000; i++) {
		w->store_32(i * 2654435761u);
	}
	w->store_line("end");
	EXPECT_FALSE(w->eof_reached());
	w.unref(); // the last reference writes the file

	// The header's mode wins over the opener's.
	Ref<FileAccess> r = FileAccess::open_compressed(path("typed.bin"), FileAccess::READ);
	ASSERT_TRUE(r.is_valid());
	EXPECT_EQ(r->get_length(), 12004u);
	for (uint32_t i = 0; i < 3000; i++) {
		ASSERT_EQ(r->get_32(), i * 2654435761u) << i;
	}
	EXPECT_EQ(r->get_line(), "end");
	EXPECT_EQ(errors(), Strings());
}

TEST_F(FileAccessCompressedTest, SeeksAcrossBlocks) {
	const Bytes content = pattern(1000, 7);
	for (Compression::Mode mode : MODES) {
		SCOPED_TRACE(int(mode));
		write_compressed("seek.bin", "QCMP", mode, 64, content);
		Ref<FileAccessCompressed> r = open_read("seek.bin");
		uint32_t x = 99;
		for (int step = 0; step < 200; step++) {
			x = x * 1664525u + 1013904223u;
			const uint64_t pos = (x >> 8) % 1000;
			const uint64_t len = 1 + (x >> 4) % 150;
			r->seek(pos);
			ASSERT_EQ(r->get_position(), pos);
			Bytes got(len);
			const uint64_t n = r->get_buffer(got.data(), len);
			const uint64_t want = len < 1000 - pos ? len : 1000 - pos;
			ASSERT_EQ(n, want) << pos << " " << len;
			got.resize(n);
			ASSERT_EQ(got, Bytes(content.begin() + int64_t(pos), content.begin() + int64_t(pos + n)));
			EXPECT_EQ(r->eof_reached(), len - want >= 2);
		}
		r->seek_end(-3);
		EXPECT_EQ(r->get_position(), 997u);
		EXPECT_EQ(r->get_8(), content[997]);
		r->seek(0);
		EXPECT_EQ(r->get_8(), content[0]);
	}
	EXPECT_EQ(errors(), Strings());
}

TEST_F(FileAccessCompressedTest, SeekBeyondTheEndReportsAndKeepsThePosition) {
	write_compressed("s.bin", "QCMP", Compression::MODE_ZSTD, 16, pattern(40));
	Ref<FileAccessCompressed> r = open_read("s.bin");
	r->seek(20);
	r->seek(41);
	r->seek_end(1);
	r->seek_end(-41);
	EXPECT_EQ(r->get_position(), 20u);
	EXPECT_EQ(errors(), Strings(3, "Condition \"p_position > read_total\" is true."));
	EXPECT_EQ(capture->reports[0].function, "seek");
	EXPECT_EQ(capture->reports[0].file, "core/io/file_access_compressed.cpp");
}

// End of file.

TEST_F(FileAccessCompressedTest, EndOfFileIsFlaggedByTheReadThatFails) {
	const Bytes content = pattern(32);
	write_compressed("e.bin", "QCMP", Compression::MODE_DEFLATE, 16, content);
	Ref<FileAccessCompressed> r = open_read("e.bin");
	r->seek(31);
	EXPECT_EQ(r->get_8(), content[31]);
	EXPECT_FALSE(r->eof_reached());
	// Exactly at the end: 0, not yet past it.
	EXPECT_EQ(r->get_8(), 0);
	EXPECT_FALSE(r->eof_reached());
	EXPECT_EQ(r->get_error(), OK);
	EXPECT_EQ(r->get_8(), 0);
	EXPECT_TRUE(r->eof_reached());
	EXPECT_EQ(r->get_error(), ERR_FILE_EOF);

	// seek(get_length()) keeps the reported position but the next read is past the end.
	r->seek(5);
	EXPECT_FALSE(r->eof_reached());
	r->seek(r->get_length());
	EXPECT_EQ(r->get_position(), 5u);
	EXPECT_EQ(r->get_8(), 0);
	EXPECT_TRUE(r->eof_reached());

	// Two or more missing bytes flag it at once.
	r->seek(30);
	uint8_t four[4] = {};
	EXPECT_EQ(r->get_buffer(four, 4), 2u);
	EXPECT_TRUE(r->eof_reached());
	EXPECT_EQ(errors(), Strings());
}

TEST_F(FileAccessCompressedTest, EmptyFileHasOneEmptyBlockAndReadsNothing) {
	Ref<FileAccess> w = FileAccess::open_compressed(path("empty.bin"), FileAccess::WRITE);
	ASSERT_TRUE(w.is_valid());
	w->close();
	const Bytes disk = read_bytes("empty.bin");
	EXPECT_EQ(disk, layout_of("QCPF", Compression::MODE_FASTLZ, 4096, Bytes()));
	// T = 0, one block, whose size is all that lies between the table and the magic.
	ASSERT_GE(disk.size(), 24u);
	EXPECT_EQ(Bytes(disk.begin() + 12, disk.begin() + 16), Bytes(4, 0));
	EXPECT_EQ(uint32_t(disk[16] | disk[17] << 8), disk.size() - 24u);

	Ref<FileAccess> r = FileAccess::open_compressed(path("empty.bin"), FileAccess::READ);
	ASSERT_TRUE(r.is_valid());
	EXPECT_EQ(r->get_length(), 0u);
	uint8_t two[2] = { 9, 9 };
	EXPECT_EQ(r->get_buffer(two, 2), 0u);
	EXPECT_TRUE(r->eof_reached());
	EXPECT_EQ(errors(), Strings());
}

// Writing.

TEST_F(FileAccessCompressedTest, OverwritingKeepsTheLengthAndSeeksStayInTheWrittenRange) {
	Ref<FileAccessCompressed> w = make("QCMP", Compression::MODE_GZIP, 8);
	ASSERT_EQ(w->reopen(path("o.bin"), FileAccess::WRITE), OK);
	const Bytes content = pattern(300);
	ASSERT_TRUE(w->store_buffer(content.data(), content.size()));
	w->seek(0);
	EXPECT_TRUE(w->store_buffer(reinterpret_cast<const uint8_t *>("XYZ"), 3));
	EXPECT_EQ(w->get_position(), 3u);
	EXPECT_EQ(w->get_length(), 300u);
	w->seek(301);
	EXPECT_EQ(w->get_position(), 3u);
	w->seek_end(-1);
	EXPECT_EQ(w->get_position(), 299u);
	EXPECT_TRUE(w->store_buffer(reinterpret_cast<const uint8_t *>("!!"), 2));
	EXPECT_EQ(w->get_length(), 301u);
	EXPECT_EQ(errors(), Strings{ "Condition \"p_position > write_max\" is true." });
	w->close();

	Bytes expected = content;
	expected[0] = 'X';
	expected[1] = 'Y';
	expected[2] = 'Z';
	expected[299] = '!';
	expected.push_back('!');
	EXPECT_EQ(read_bytes("o.bin"), layout_of("QCMP", Compression::MODE_GZIP, 8, expected));
}

TEST_F(FileAccessCompressedTest, OpenFlagsDecideTheDirection) {
	EXPECT_TRUE(FileAccess::open_compressed(path("rw.bin"), FileAccess::READ_WRITE).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_UNAVAILABLE);
	EXPECT_EQ(errors(), Strings{ "Condition \"p_mode_flags == READ_WRITE\" is true. Returning: ERR_UNAVAILABLE" });
	EXPECT_EQ(capture->reports[0].function, "open_internal");

	Ref<FileAccess> w = FileAccess::open_compressed(path("rw.bin"), FileAccess::WRITE_READ);
	ASSERT_TRUE(w.is_valid());
	EXPECT_TRUE(w->store_8(5));
	// Nothing reaches the base file before closing.
	EXPECT_EQ(read_bytes("rw.bin").size(), 0u);
	w->close();
	EXPECT_GT(read_bytes("rw.bin").size(), 0u);

	EXPECT_TRUE(FileAccess::open_compressed(path("missing.bin"), FileAccess::READ).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_NOT_FOUND);
}

TEST_F(FileAccessCompressedTest, OpenAfterMagicReadsAHeaderBehindTheCallersMagic) {
	const Bytes content = pattern(5000);
	write_compressed("res.bin", "RSCC", Compression::MODE_ZSTD, 4096, content);
	Ref<FileAccess> base = FileAccess::open(path("res.bin"), FileAccess::READ);
	ASSERT_TRUE(base.is_valid());
	EXPECT_EQ(base->get_32(), 0x43435352u); // "RSCC"
	Ref<FileAccessCompressed> r;
	r.instantiate();
	ASSERT_EQ(r->open_after_magic(base), OK);
	EXPECT_EQ(read_all(r.ptr(), 333), content);
	EXPECT_EQ(r->get_path(), path("res.bin"));
	r->close();
	EXPECT_EQ(r->get_path(), "");
}

TEST_F(FileAccessCompressedTest, WrongMagicIsUnrecognizedWithoutAReport) {
	write_compressed("m.bin", "QCPF", Compression::MODE_ZSTD, 4096, pattern(10));
	Ref<FileAccessCompressed> r = open_read("m.bin", "RSCC", ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(r->is_open());
	EXPECT_EQ(errors(), Strings());
}

TEST_F(FileAccessCompressedTest, UnwritableModeReportsAndLeavesTheObjectClosed) {
	Ref<FileAccessCompressed> w = make("QCMP", Compression::MODE_BROTLI, 4096);
	ASSERT_EQ(w->reopen(path("b.bin"), FileAccess::WRITE), OK);
	EXPECT_TRUE(w->store_buffer(reinterpret_cast<const uint8_t *>("abc"), 3));
	w->close();
	EXPECT_FALSE(w->is_open());
	EXPECT_EQ(messages(), (Strings{ "Only brotli decompression is supported.",
								  "FileAccessCompressed: Error compressing data." }));
	EXPECT_EQ(capture->reports[1].error, "Condition \"compressed_size < 0\" is true.");
	// Nothing was written rather than a half file.
	EXPECT_EQ(read_bytes("b.bin").size(), 0u);
}

TEST_F(FileAccessCompressedTest, ContentOf4GiBOrMoreIsRefused) {
	Ref<FileAccessCompressed> w = make("QCMP", Compression::MODE_ZSTD, 4096);
	ASSERT_EQ(w->reopen(path("big.bin"), FileAccess::WRITE), OK);
	const Bytes ten = pattern(10);
	// Refused before anything is read from the source or allocated.
	EXPECT_FALSE(w->store_buffer(ten.data(), uint64_t(1) << 32));
	ASSERT_TRUE(w->store_buffer(ten.data(), ten.size()));
	EXPECT_FALSE(w->store_buffer(ten.data(), 0xFFFFFFFFu - 9));
	EXPECT_EQ(w->get_length(), 10u);
	EXPECT_EQ(messages(), Strings(2, "Can't store 4 GiB or more in a compressed file."));
	w->close();
	EXPECT_EQ(read_bytes("big.bin"), layout_of("QCMP", Compression::MODE_ZSTD, 4096, ten));
}

TEST_F(FileAccessCompressedTest, WritingWithoutABlockSizeIsRefusedBeforeTheFileIsMade) {
	Ref<FileAccessCompressed> w;
	w.instantiate();
	EXPECT_EQ(w->reopen(path("nb.bin"), FileAccess::WRITE), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(FileAccess::exists(path("nb.bin")));
	EXPECT_EQ(messages(), Strings{ "Can't write compressed file '" + root + "/nb.bin' with block size 0." });
}

// Reports of misuse.

TEST_F(FileAccessCompressedTest, OperationsReportTheirMisuse) {
	Ref<FileAccessCompressed> c;
	c.instantiate();
	uint8_t byte = 0;
	EXPECT_EQ(c->get_position(), 0u);
	EXPECT_EQ(c->get_length(), 0u);
	EXPECT_FALSE(c->eof_reached());
	EXPECT_EQ(c->get_buffer(&byte, 1), 0u);
	EXPECT_FALSE(c->store_buffer(&byte, 1));
	c->seek(0);
	c->flush();
	EXPECT_EQ(errors(), (Strings{
								"Condition \"f.is_null()\" is true. Returning: 0",
								"Condition \"f.is_null()\" is true. Returning: 0",
								"Condition \"f.is_null()\" is true. Returning: false",
								"Condition \"f.is_null()\" is true. Returning: 0",
								"Condition \"f.is_null()\" is true. Returning: false",
								"Condition \"f.is_null()\" is true.",
								"Condition \"f.is_null()\" is true.",
						}));
	EXPECT_EQ(messages(), Strings(7, "File must be opened before use."));
	EXPECT_EQ(c->get_path(), "");
	EXPECT_EQ(c->resize(0), ERR_UNAVAILABLE);
	capture->clear();

	write_compressed("u.bin", "QCMP", Compression::MODE_FASTLZ, 4096, pattern(10));
	Ref<FileAccessCompressed> r = open_read("u.bin");
	EXPECT_FALSE(r->store_buffer(&byte, 1));
	r->flush();
	EXPECT_EQ(r->get_buffer(nullptr, 1), 0u);
	EXPECT_EQ(r->get_buffer(nullptr, 0), 0u);
	EXPECT_EQ(errors(), (Strings{ "Condition \"!writing\" is true. Returning: false", "Condition \"!writing\" is true.",
								"Parameter \"p_dst\" is null." }));
	EXPECT_EQ(messages(), (Strings{ "File has not been opened in write mode.",
								  "File has not been opened in write mode.", "" }));
	capture->clear();

	Ref<FileAccessCompressed> w = make("QCMP", Compression::MODE_FASTLZ, 4096);
	ASSERT_EQ(w->reopen(path("w.bin"), FileAccess::WRITE), OK);
	EXPECT_EQ(w->get_buffer(&byte, 1), 0u);
	EXPECT_EQ(errors(), Strings{ "Condition \"writing\" is true. Returning: 0" });
	EXPECT_EQ(messages(), Strings{ "File has not been opened in read mode." });
	EXPECT_TRUE(w->file_exists(path("u.bin")));
	EXPECT_FALSE(w->file_exists(path("nothing.bin")));
}

// Damaged files.

TEST_F(FileAccessCompressedTest, BlockSizeZeroIsRefusedWithItsReport) {
	write_bytes("z.bin", assemble("QCMP", 2, 0, 10, {}));
	Ref<FileAccessCompressed> r = open_read("z.bin", "QCMP", ERR_FILE_CORRUPT);
	EXPECT_FALSE(r->is_open());
	EXPECT_EQ(messages(),
			Strings{ "Can't open compressed file '" + root + "/z.bin' with block size 0, it is corrupted." });
}

TEST_F(FileAccessCompressedTest, EveryTruncationIsRefusedWithoutCrashing) {
	for (Compression::Mode mode : MODES) {
		const Bytes content = pattern(200);
		const Bytes full = write_compressed("full.bin", "QCMP", mode, 64, content);
		for (size_t cut = 0; cut < full.size(); cut++) {
			SCOPED_TRACE(std::to_string(int(mode)) + " cut " + std::to_string(cut));
			write_bytes("cut.bin", Bytes(full.begin(), full.begin() + int64_t(cut)));
			Ref<FileAccessCompressed> r = make("QCMP", Compression::MODE_ZSTD, 4096);
			const Error err = r->reopen(path("cut.bin"), FileAccess::READ);
			if (cut >= full.size() - 4) {
				// Only the trailing magic is missing, which readers never look at.
				ASSERT_EQ(err, OK);
				EXPECT_EQ(read_all(r.ptr(), 50), content);
				continue;
			}
			if (cut < 4) {
				EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
				continue;
			}
			if (err != OK) {
				EXPECT_EQ(err, ERR_FILE_CORRUPT);
				EXPECT_FALSE(r->is_open());
				continue;
			}
			ADD_FAILURE() << "a truncated file opened";
		}
	}
}

TEST_F(FileAccessCompressedTest, HeadersClaimingHugeSizesAreRefusedBeforeAllocating) {
	const Bytes tiny = compress_block(reinterpret_cast<const uint8_t *>("abc"), 3, Compression::MODE_ZSTD);
	const std::string file = root + "/h.bin";
	const std::string head = "Can't open compressed file '" + file + "', ";
	const std::string table = head + "its block table does not fit in the file, it is corrupted.";
	const std::string beyond = head + "block 0 lies beyond the end of the file, it is corrupted.";
	const std::string ratio = head + "block 0 is too short for its size, it is corrupted.";
	const struct {
		const char *name;
		Bytes bytes;
		std::string message;
	} cases[] = {
		// N = 2^32 blocks: a 16 GiB table in a file of a few bytes.
		{ "count", assemble("QCMP", 2, 1, 0xFFFFFFFFu, { tiny }), table },
		// 101 blocks, room for a few.
		{ "count-small", assemble("QCMP", 2, 1, 100, { tiny }), table },
		{ "size", with_u32(assemble("QCMP", 2, 4096, 3, { tiny }), 16, 0x7FFFFFFFu), beyond },
		// One byte more than lies between the block and the end (the trailing magic counts).
		{ "size+1", with_u32(assemble("QCMP", 2, 4096, 3, { tiny }), 16, uint32_t(tiny.size() + 5)), beyond },
		// 2 GiB from a handful of bytes: more than any codec gives.
		{ "ratio", assemble("QCMP", 2, 0x80000000u, 0x7FFFFFFFu, { tiny }), ratio },
		{ "ratio-many", assemble("QCMP", 2, 0x40000000u, 0x80000000u, { tiny, tiny, tiny }), ratio },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		capture->clear();
		write_bytes("h.bin", c.bytes);
		Ref<FileAccessCompressed> r = open_read("h.bin", "QCMP", ERR_FILE_CORRUPT);
		EXPECT_FALSE(r->is_open());
		EXPECT_EQ(messages(), Strings{ c.message });
	}
}

TEST_F(FileAccessCompressedTest, BrotliHeaderCannotBeRead) {
	Bytes b = write_compressed("br.bin", "QCMP", Compression::MODE_ZSTD, 4096, pattern(10));
	set_u32(b, 4, 4);
	write_bytes("br.bin", b);
	capture->clear();
	Ref<FileAccessCompressed> r = open_read("br.bin", "QCMP", ERR_FILE_CORRUPT);
	EXPECT_FALSE(r->is_open());
	EXPECT_EQ(messages(), Strings{ "Quarn was compiled without brotli support." });
}

TEST_F(FileAccessCompressedTest, DamagedFirstBlockFailsTheOpen) {
	for (Compression::Mode mode : MODES) {
		SCOPED_TRACE(int(mode));
		const Bytes content = pattern(100);
		const Bytes junk(12, 0xFF);
		// A valid stream of the wrong length is as bad as garbage.
		const Bytes short_block = compress_block(content.data(), 60, mode);
		for (const Bytes &bad : { junk, short_block }) {
			const Bytes rest = compress_block(content.data() + 64, 36, mode);
			write_bytes("d.bin", assemble("QCMP", uint32_t(mode), 64, 100, { bad, rest }));
			Ref<FileAccessCompressed> r = open_read("d.bin", "QCMP", ERR_FILE_CORRUPT);
			EXPECT_FALSE(r->is_open());
		}
	}
}

TEST_F(FileAccessCompressedTest, DamagedLaterBlockIsAnErrorNeverGarbage) {
	for (Compression::Mode mode : MODES) {
		const Bytes content = pattern(192);
		const Bytes b0 = compress_block(content.data(), 64, mode);
		const Bytes b2 = compress_block(content.data() + 128, 64, mode);
		const Bytes b3 = compress_block(content.data(), 0, mode);
		const Bytes junk(20, 0xFF);
		const Bytes long_block = compress_block(content.data(), 65, mode);
		for (const Bytes &bad : { junk, long_block }) {
			SCOPED_TRACE(std::to_string(int(mode)) + (bad == junk ? " junk" : " long"));
			write_bytes("d.bin", assemble("QCMP", uint32_t(mode), 64, 192, { b0, bad, b2, b3 }));
			capture->clear();
			Ref<FileAccessCompressed> r = open_read("d.bin");
			ASSERT_TRUE(r->is_open());

			// Sequential read into block 1: what block 0 held arrives, then reading ends
			// with the error set.
			Bytes got(100);
			r->seek(10);
			EXPECT_EQ(r->get_buffer(got.data(), 100), 54u);
			EXPECT_EQ(Bytes(got.begin(), got.begin() + 54), Bytes(content.begin() + 10, content.begin() + 64));
			ASSERT_FALSE(capture->reports.empty());
			EXPECT_EQ(capture->reports.back().error, "Condition \"!loaded\" is true. Returning: copied");
			EXPECT_EQ(capture->reports.back().message, "Compressed file is corrupt.");
			EXPECT_EQ(r->get_error(), ERR_FILE_CORRUPT);
			EXPECT_TRUE(r->eof_reached());
			// The failure is sticky: a retry delivers nothing, neither skipping the block
			// nor decompressing and reporting it again.
			EXPECT_EQ(r->get_position(), 64u);
			EXPECT_EQ(r->get_buffer(got.data(), 1), 0u);
			EXPECT_EQ(r->get_8(), 0);
			const Strings reported = messages();
			EXPECT_EQ(std::count(reported.begin(), reported.end(), "Compressed file is corrupt."), 1);
			EXPECT_EQ(r->get_error(), ERR_FILE_CORRUPT);
			EXPECT_TRUE(r->eof_reached());

			// A seek into it reports and keeps the position.
			capture->clear();
			r->seek(30);
			EXPECT_EQ(r->get_position(), 30u);
			r->seek(70);
			ASSERT_FALSE(capture->reports.empty());
			EXPECT_EQ(capture->reports.back().error, "Condition \"ret == -1\" is true.");
			EXPECT_EQ(capture->reports.back().message, "Compressed file is corrupt.");
			EXPECT_EQ(r->get_position(), 30u);
			EXPECT_EQ(r->get_8(), content[30]);
			EXPECT_EQ(r->get_error(), OK);

			// The blocks around it still read.
			r->seek(130);
			EXPECT_EQ(r->get_8(), content[130]);
			r->seek(0);
			EXPECT_EQ(r->get_8(), content[0]);
		}
	}
}

// Damaged files found by fuzzing: a valid first block, then one that does not
// decompress. Every reader returns at once with the error set.

// Ends a reader that keeps reading after the file stopped delivering: past MAX_READS
// reads the file claims its end, so a reader that would hang returns and the test
// fails on runaway() instead.
class BoundedCompressedFile : public FileAccessCompressed {
public:
	static constexpr uint64_t MAX_READS = 20000;
	mutable uint64_t reads = 0;

	using FileAccessCompressed::get_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override {
		if (++reads > MAX_READS) {
			return 0;
		}
		return FileAccessCompressed::get_buffer(p_dst, p_length);
	}
	bool eof_reached() const override { return runaway() || FileAccessCompressed::eof_reached(); }
	bool runaway() const { return reads > MAX_READS; }
};

Ref<BoundedCompressedFile> open_bounded(const String &p_path, int p_mode = FileAccess::READ) {
	Ref<BoundedCompressedFile> f;
	f.instantiate();
	f->configure("QCPF", Compression::MODE_FASTLZ, 4096);
	EXPECT_EQ(f->reopen(p_path, p_mode), OK);
	return f;
}

// Runs p_read and fails when it reads on without end or takes long.
void expect_prompt(const BoundedCompressedFile &p_file, const std::function<void()> &p_read) {
	const auto start = std::chrono::steady_clock::now();
	p_read();
	const auto elapsed = std::chrono::steady_clock::now() - start;
	EXPECT_FALSE(p_file.runaway()) << "the reader kept reading after the file stopped delivering";
	EXPECT_LT(elapsed, std::chrono::seconds(5));
}

String regression_file(const char *p_name) {
	return from_utf8(std::string(HV_TEST_DATA) + "/fuzz/regressions/file_access_compressed/" + p_name);
}

TEST_F(FileAccessCompressedTest, ReadersStopAtADamagedBlockWithTheErrorSet) {
	struct Case {
		const char *file;
		std::function<bool(FileAccess *)> read_is_empty;
	};
	const Case cases[] = {
		{ "pascal_string_overread.qcpf", [](FileAccess *f) { return f->get_pascal_string().is_empty(); } },
		{ "token_hang.qcpf", [](FileAccess *f) { return f->get_token().is_empty(); } },
		{ "csv_hang.qcpf",
				[](FileAccess *f) {
					const Vector<String> fields = f->get_csv_line(",");
					return fields.size() == 1 && fields[0].is_empty();
				} },
		{ "var_uninit.qcpf", [](FileAccess *f) { return f->get_var().get_type() == Variant::TYPE_NIL; } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.file);
		capture->clear();
		Ref<BoundedCompressedFile> f = open_bounded(regression_file(c.file));
		ASSERT_TRUE(f->is_open());
		bool empty = false;
		expect_prompt(*f.ptr(), [&] { empty = c.read_is_empty(f.ptr()); });
		EXPECT_TRUE(empty);
		EXPECT_EQ(f->get_error(), ERR_FILE_CORRUPT);
		EXPECT_TRUE(f->eof_reached());
		// The damaged block is decompressed and reported once, not once per retry.
		const Strings reported = messages();
		EXPECT_EQ(std::count(reported.begin(), reported.end(), "Compressed file is corrupt."), 1);
		// Reading stays over until a seek.
		uint8_t byte = 7;
		EXPECT_EQ(f->get_buffer(&byte, 1), 0u);
		EXPECT_EQ(f->get_error(), ERR_FILE_CORRUPT);
	}
}

TEST_F(FileAccessCompressedTest, EveryReaderStopsAtADamagedBlock) {
	// A line, a token and an unclosed quoted field that all run into the damaged block 1.
	const std::string text = std::string(10, 'a') + "\"" + std::string(53, 'a');
	const Bytes b0 = compress_block(reinterpret_cast<const uint8_t *>(text.data()), 64, Compression::MODE_FASTLZ);
	const Bytes b2 = compress_block(b0.data(), 0, Compression::MODE_FASTLZ);
	write_bytes("t.bin", assemble("QCPF", uint32_t(Compression::MODE_FASTLZ), 64, 128, { b0, Bytes(20, 0xFF), b2 }));
	const String whole = from_utf8(text);
	const struct {
		const char *name;
		std::function<void(FileAccess *)> read;
	} readers[] = {
		{ "line", [&](FileAccess *f) { EXPECT_EQ(f->get_line(), whole); } },
		{ "token", [&](FileAccess *f) { EXPECT_EQ(f->get_token(), whole); } },
		{ "csv", [&](FileAccess *f) { EXPECT_EQ(f->get_csv_line(",").size(), 1); } },
		{ "utf8", [](FileAccess *f) { EXPECT_TRUE(f->get_as_utf8_string().is_empty()); } },
		{ "buffer", [](FileAccess *f) { EXPECT_EQ(f->get_buffer(100).size(), 64); } },
		{ "u64s",
				[](FileAccess *f) {
					int count = 0;
					while (!f->eof_reached() && count < 1000) {
						f->get_64();
						count++;
					}
					EXPECT_EQ(count, 9);
				} },
	};
	for (const auto &reader : readers) {
		SCOPED_TRACE(reader.name);
		Ref<BoundedCompressedFile> f = open_bounded(path("t.bin"));
		ASSERT_TRUE(f->is_open());
		expect_prompt(*f.ptr(), [&] { reader.read(f.ptr()); });
		EXPECT_EQ(f->get_error(), ERR_FILE_CORRUPT);
		EXPECT_TRUE(f->eof_reached());
		EXPECT_LE(f->reads, 70u);
	}

	// The whole text is refused; the position it restores is a good one.
	Ref<BoundedCompressedFile> f = open_bounded(path("t.bin"));
	f->seek(5);
	expect_prompt(*f.ptr(), [&] { EXPECT_TRUE(f->get_as_text().is_empty()); });
	EXPECT_EQ(f->get_position(), 5u);
	EXPECT_EQ(f->get_8(), uint8_t('a'));
}

TEST_F(FileAccessCompressedTest, TextReadersReturnOnAFileThatDeliversNothing) {
	write_compressed("n.bin", "QCPF", Compression::MODE_FASTLZ, 4096, pattern(10));
	Ref<BoundedCompressedFile> closed = open_bounded(path("n.bin"));
	closed->close();
	Ref<BoundedCompressedFile> writer = open_bounded(path("w.bin"), FileAccess::WRITE);
	for (BoundedCompressedFile *f : { closed.ptr(), writer.ptr() }) {
		expect_prompt(*f, [&] {
			EXPECT_EQ(f->get_line(), "");
			EXPECT_EQ(f->get_token(), "");
			EXPECT_EQ(f->get_csv_line(",").size(), 1);
			EXPECT_EQ(f->get_pascal_string(), "");
			EXPECT_EQ(f->get_var().get_type(), Variant::TYPE_NIL);
		});
	}
}

} // namespace
