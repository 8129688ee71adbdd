#pragma once

// Runs every text and record reader of FileAccess over a whole file, each from the
// start, and checks what it read against the matching writer: what was read, written
// with store_* into a fresh file of the same kind and read back, comes back the same.
// Tokens have no writer; they are only read. Every read must move on or end the file.

#include "core/io/file_access.h"
#include "core/variant/variant.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/variant_fuzz.h"

#include <functional>
#include <vector>

// How the file kind under test is opened; a writer is finished by close().
struct FuzzFileKind {
	std::function<Ref<FileAccess>()> open_read;
	std::function<Ref<FileAccess>()> open_write;
	std::function<Ref<FileAccess>()> open_written;
};

namespace fuzz_file_readers {

// Calls p_read from the start of the file until its end. Reads must make progress; one
// read may stand still (a compressed file notices its end only on the read after the
// one that found no byte left).
template <typename T>
std::vector<T> read_all(FileAccess &p_file, const std::function<T(FileAccess &)> &p_read) {
	p_file.seek(0);
	std::vector<T> out;
	const uint64_t limit = 2 * p_file.get_length() + 2;
	int stalls = 0;
	while (!p_file.eof_reached()) {
		const uint64_t before = p_file.get_position();
		out.push_back(p_read(p_file));
		stalls = p_file.get_position() > before || p_file.eof_reached() ? 0 : stalls + 1;
		FUZZ_CHECK(stalls <= 1);
		FUZZ_CHECK(out.size() <= limit);
	}
	return out;
}

// Writes p_items with p_write, reads as many back with p_read, and compares each.
template <typename T>
void check_written_back(const FuzzFileKind &p_kind, const std::vector<T> &p_items,
		const std::function<void(FileAccess &, const T &)> &p_write, const std::function<T(FileAccess &)> &p_read,
		const std::function<bool(const T &, const T &)> &p_same) {
	if (p_items.empty()) {
		return;
	}
	{
		Ref<FileAccess> w = p_kind.open_write();
		FUZZ_CHECK(w.is_valid());
		for (const T &item : p_items) {
			p_write(*w.ptr(), item);
		}
		w->close();
	}
	Ref<FileAccess> r = p_kind.open_written();
	FUZZ_CHECK(r.is_valid());
	for (const T &item : p_items) {
		const T back = p_read(*r.ptr());
		FUZZ_CHECK(r->get_error() == OK || r->get_error() == ERR_FILE_EOF);
		FUZZ_CHECK(p_same(item, back));
	}
}

} // namespace fuzz_file_readers

inline void fuzz_run_file_readers(const FuzzFileKind &p_kind) {
	using namespace fuzz_file_readers;
	Ref<FileAccess> f = p_kind.open_read();
	if (f.is_null() || !f->is_open()) {
		return;
	}
	const auto same_string = [](const String &a, const String &b) { return a == b; };

	const std::function<String(FileAccess &)> line = [](FileAccess &p) { return p.get_line(); };
	check_written_back<String>(
			p_kind, read_all(*f.ptr(), line), [](FileAccess &p, const String &s) { p.store_line(s); }, line,
			same_string);

	const std::function<Vector<String>(FileAccess &)> csv = [](FileAccess &p) { return p.get_csv_line(","); };
	check_written_back<Vector<String>>(
			p_kind, read_all(*f.ptr(), csv), [](FileAccess &p, const Vector<String> &v) { p.store_csv_line(v, ","); },
			csv, [](const Vector<String> &a, const Vector<String> &b) { return a == b; });

	const std::function<String(FileAccess &)> pascal = [](FileAccess &p) { return p.get_pascal_string(); };
	check_written_back<String>(
			p_kind, read_all(*f.ptr(), pascal), [](FileAccess &p, const String &s) { p.store_pascal_string(s); },
			pascal, same_string);

	const std::function<Variant(FileAccess &)> var = [](FileAccess &p) { return p.get_var(false); };
	std::vector<Variant> values = read_all(*f.ptr(), var);
	for (const Variant &v : values) {
		fuzz_check_value_round_trip(v, false);
	}
	check_written_back<Variant>(
			p_kind, values, [](FileAccess &p, const Variant &v) { p.store_var(v, false); }, var,
			[](const Variant &a, const Variant &b) { return fuzz_same_shape(a, b); });
	for (Variant &v : values) {
		fuzz_release(v);
	}

	const std::function<String(FileAccess &)> token = [](FileAccess &p) { return p.get_token(); };
	(void)read_all(*f.ptr(), token);

	// The raw reads agree with each other.
	f->seek(0);
	const uint64_t length = f->get_length();
	const Vector<uint8_t> all = f->get_buffer(int64_t(length));
	FUZZ_CHECK(uint64_t(all.size()) <= length);
	if (f->get_error() == OK) {
		FUZZ_CHECK(uint64_t(all.size()) == length);
	}
}
