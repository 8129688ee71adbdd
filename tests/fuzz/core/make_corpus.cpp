// Writes the seed corpora of the engine's fuzz targets with the engine's own writers:
//   hv_fuzz_make_corpus <corpus folder>     (tools/fuzz/make-corpus.sh runs it)
// One folder per target, a few small files each; the output is the same on every run.

#include "core/io/compression.h"
#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/ip_address.h"
#include "core/io/marshalls.h"
#include "core/io/resource.h"
#include "core/io/resource_uid.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/os/keyboard.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/variant_fuzz.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

std::string root;

void write(const std::string &p_target, const std::string &p_name, const Bytes &p_bytes) {
	const fs::path dir = fs::path(root) / p_target;
	fs::create_directories(dir);
	std::ofstream out(dir / p_name, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
	FUZZ_CHECK(out.good());
}

Bytes bytes_of(const std::string &p_text) {
	return Bytes(p_text.begin(), p_text.end());
}

Bytes utf8_of(const String &p_text) {
	const CharString cs = string_to_utf8(p_text);
	return Bytes(cs.get_data(), cs.get_data() + cs.length());
}

String text(const char *p_utf8) {
	String s;
	FUZZ_CHECK(string_parse_utf8(s, p_utf8) == OK);
	return s;
}

Bytes file_bytes(const String &p_path) {
	const std::string path = string_to_utf8(p_path).get_data();
	std::ifstream in(path, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Compression::Mode MODES[] = { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD,
	Compression::MODE_GZIP };
const char *const MODE_NAMES[] = { "fastlz", "deflate", "zstd", "gzip" };

// Input of the compression target: mode index, output room (u16), the stream.
void compression_corpus() {
	const Bytes payloads[] = { bytes_of("hello, compressed world"),
		bytes_of(std::string(200, 'a') + "bcd" + std::string(100, 'e')) };
	for (int m = 0; m < 4; m++) {
		for (int p = 0; p < 2; p++) {
			const Bytes &src = payloads[p];
			Bytes packed(size_t(Compression::get_max_compressed_buffer_size(int64_t(src.size()), MODES[m])));
			const int64_t n = Compression::compress(packed.data(), src.data(), int64_t(src.size()), MODES[m]);
			FUZZ_CHECK(n > 0);
			Bytes input = { uint8_t(m), uint8_t(src.size() & 0xFF), uint8_t(src.size() >> 8) };
			input.insert(input.end(), packed.begin(), packed.begin() + n);
			write("compression", std::string(MODE_NAMES[m]) + "_" + std::to_string(p), input);
		}
	}
}

Array array_of(std::initializer_list<Variant> p_items) {
	Array a;
	for (const Variant &v : p_items) {
		a.push_back(v);
	}
	return a;
}

// Values of every kind the binary encoding has, a few per file.
std::vector<std::pair<std::string, Variant>> sample_values() {
	std::vector<std::pair<std::string, Variant>> v;
	v.push_back({ "nil", Variant() });
	v.push_back({ "bool", Variant(true) });
	v.push_back({ "int32", Variant(int64_t(-123456)) });
	v.push_back({ "int64", Variant(int64_t(1) << 40) });
	v.push_back({ "float", Variant(0.5) });
	v.push_back({ "double", Variant(3.141592653589793) });
	v.push_back({ "string", Variant(text("h\xC3\xA9llo \xE2\x82\xAC")) });
	v.push_back({ "vectors", Variant(array_of({ Vector2(1, 2), Vector2i(3, 4), Vector3(5, 6, 7),
									 Vector3i(8, 9, 10), Vector4(1, 2, 3, 4), Vector4i(5, 6, 7, 8) })) });
	v.push_back({ "shapes", Variant(array_of({ Rect2(1, 2, 3, 4), Rect2i(5, 6, 7, 8),
									Plane(Vector3(0, 1, 0), 2), Quaternion(0, 0, 0, 1),
									AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)) })) });
	v.push_back({ "transforms", Variant(array_of({ Transform2D(), Basis(), Transform3D(), Projection() })) });
	v.push_back({ "color", Variant(Color(0.25f, 0.5f, 0.75f, 1.0f)) });
	v.push_back({ "names", Variant(array_of({ StringName("name"), NodePath("a/b:c"), RID() })) });
	Dictionary d;
	d[Variant("key")] = Variant(int64_t(1));
	d[Variant(int64_t(2))] = Variant(array_of({ Variant("x"), Variant(2.5) }));
	v.push_back({ "dictionary", Variant(d) });
	Array typed;
	typed.set_typed(Variant::TYPE_INT, StringName(), Variant());
	typed.push_back(int64_t(7));
	typed.push_back(int64_t(8));
	v.push_back({ "typed_array", Variant(typed) });
	PackedByteArray b;
	b.push_back(1);
	b.push_back(2);
	PackedInt32Array i32;
	i32.push_back(-1);
	PackedInt64Array i64;
	i64.push_back(int64_t(1) << 50);
	PackedFloat32Array f32;
	f32.push_back(1.5f);
	PackedFloat64Array f64;
	f64.push_back(2.5);
	PackedStringArray strings;
	strings.push_back("one");
	strings.push_back("two");
	PackedVector2Array v2;
	v2.push_back(Vector2(1, 1));
	PackedVector3Array v3;
	v3.push_back(Vector3(1, 1, 1));
	PackedColorArray colors;
	colors.push_back(Color(1, 0, 0));
	PackedVector4Array v4;
	v4.push_back(Vector4(1, 2, 3, 4));
	v.push_back({ "packed", Variant(array_of({ b, i32, i64, f32, f64, strings, v2, v3, colors, v4 })) });
	Array nested;
	nested.push_back(array_of({ array_of({ Variant(int64_t(1)) }) }));
	v.push_back({ "nested", Variant(nested) });
	return v;
}

void marshalls_corpus() {
	for (const auto &[name, value] : sample_values()) {
		const Bytes bytes = fuzz_encode(value, false);
		write("marshalls", name, bytes);
		write("marshalls_objects", name, bytes);
	}
	// An object written as its id, and whole objects of a class the decoder may create.
	Ref<Resource> res;
	res.instantiate();
	res->set_name("seed");
	write("marshalls", "object_id", fuzz_encode(Variant(res), false));
	write("marshalls_objects", "object_whole", fuzz_encode(Variant(res), true));
	Ref<Resource> inner;
	inner.instantiate();
	write("marshalls_objects", "objects_in_array",
			fuzz_encode(Variant(array_of({ Variant(res), Variant(inner), Variant() })), true));
}

// The same records through the FileAccess writers, one file per kind of record.
void fill(FileAccess &p_file, int p_kind) {
	switch (p_kind) {
		case 0:
			p_file.store_line(text("first line"));
			p_file.store_line(text("second \xC3\xA9 line"));
			p_file.store_string(text("crlf\r\nlast"));
			break;
		case 1: {
			Vector<String> fields;
			fields.push_back("a");
			fields.push_back("b,c");
			fields.push_back("quote \" inside");
			fields.push_back("line\nbreak");
			p_file.store_csv_line(fields, ",");
			FUZZ_CHECK(fields.resize(1) == OK);
			p_file.store_csv_line(fields, ",");
		} break;
		case 2:
			p_file.store_pascal_string(text("pascal"));
			p_file.store_pascal_string(String());
			p_file.store_pascal_string(text("\xE2\x82\xAC"));
			break;
		case 3:
			for (const auto &[name, value] : sample_values()) {
				if (name == "int64" || name == "string" || name == "dictionary" || name == "packed") {
					p_file.store_var(value, false);
				}
			}
			break;
		default:
			p_file.store_string(text("  token\tother\n\nlast  "));
			break;
	}
}

const char *const KIND_NAMES[] = { "lines", "csv", "pascal", "vars", "tokens" };

void file_corpora(FuzzEngineEnv &p_env) {
	for (int k = 0; k < 5; k++) {
		const String path = p_env.path("plain");
		{
			Ref<FileAccess> f = FileAccess::open(path, FileAccess::WRITE);
			FUZZ_CHECK(f.is_valid());
			fill(*f.ptr(), k);
		}
		const Bytes plain = file_bytes(path);
		write("file_access", KIND_NAMES[k], plain);
		// The encrypted target also reads its input as plain content.
		write("file_access_encrypted", std::string("content_") + KIND_NAMES[k], plain);

		// Compressed: every mode, small blocks so that the records cross them.
		for (int m = 0; m < 4; m++) {
			if (k != 3 && m != k % 4) {
				continue;
			}
			const String cpath = p_env.path("compressed");
			{
				Ref<FileAccessCompressed> f;
				f.instantiate();
				f->configure("QCPF", MODES[m], 16);
				FUZZ_CHECK(f->reopen(cpath, FileAccess::WRITE) == OK);
				fill(*f.ptr(), k);
				f->close();
			}
			write("file_access_compressed", std::string(KIND_NAMES[k]) + "_" + MODE_NAMES[m], file_bytes(cpath));
		}

		if (k == 0 || k == 3) {
			const String epath = p_env.path("encrypted");
			{
				Ref<FileAccess> base = FileAccess::open(epath, FileAccess::WRITE);
				Ref<FileAccessEncrypted> f;
				f.instantiate();
				Vector<uint8_t> key;
				Vector<uint8_t> iv;
				for (int i = 0; i < 32; i++) {
					key.push_back(uint8_t("0123456789abcdef0123456789abcdef"[i]));
				}
				for (int i = 0; i < 16; i++) {
					iv.push_back(uint8_t("fedcba9876543210"[i]));
				}
				FUZZ_CHECK(f->open_and_parse(base, key, FileAccessEncrypted::MODE_WRITE_AES256, true, iv) == OK);
				fill(*f.ptr(), k);
				f->close();
			}
			write("file_access_encrypted", std::string("encrypted_") + KIND_NAMES[k], file_bytes(epath));
		}
	}
}

void xml_corpus() {
	write("xml_parser", "document", bytes_of("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
											 "<root a=\"1\" b='two'>\n  <item id=\"x\"/>\n  <!-- note -->\n"
											 "  <data><![CDATA[raw <text>]]></data>\n  text &amp; more\n</root>\n"));
	write("xml_parser", "nested", bytes_of("<a><b><c x=\"1\">t</c></b><d/></a>"));
	write("xml_parser", "doctype", bytes_of("<!DOCTYPE x><x y = \"&lt;\" >&#65;&#x42;</x>"));
}

void string_corpora() {
	const char *const samples[] = { "plain ascii", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80", "\xEF\xBB\xBF\x62om",
		"tab\tnew\nline" };
	int i = 0;
	for (const char *sample : samples) {
		const String s = text(sample);
		write("string_utf8", "text_" + std::to_string(i), utf8_of(s));
		const Char16String u16 = string_to_utf16(s);
		Bytes units = { uint8_t(i % 2) };
		const uint8_t *raw = reinterpret_cast<const uint8_t *>(u16.get_data());
		units.insert(units.end(), raw, raw + 2 * u16.length());
		write("string_utf16", "text_" + std::to_string(i), units);
		i++;
	}
	write("string_utf8", "invalid", bytes_of("ok \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82"));
	write("string_utf16", "surrogates", Bytes{ 1, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 0x41, 0x00 });

	write("string_number", "int", utf8_of(String::num_int64(-9223372036854775807LL)));
	write("string_number", "hex", utf8_of("0x" + String::num_int64(0xBEEF, 16)));
	write("string_number", "bin", utf8_of("0b" + String::num_int64(10, 2)));
	write("string_number", "float", utf8_of(String::num_scientific(6.02214076e23)));
	write("string_number", "small", utf8_of(String::num_scientific(-1.5e-300)));
	write("string_number", "real", utf8_of(String::num_real(0.1)));

	const String escaped = text("quote \" apostrophe ' back\\slash\ttab\nline & < > \xC3\xA9 %");
	write("string_escape", "c", utf8_of(escaped.c_escape()));
	write("string_escape", "xml", utf8_of(escaped.xml_escape(true) + "&#233;&#x20AC;"));
	write("string_escape", "uri", utf8_of(escaped.uri_encode()));
	write("string_escape", "json", utf8_of(escaped.json_escape()));
}

void text_value_corpus() {
	write("text_values", "ipv4", utf8_of(String(IPAddress(192, 168, 0, 1))));
	write("text_values", "ipv6", utf8_of(String(IPAddress(0x20010db8, 0, 0, 1, true))));
	write("text_values", "color", utf8_of("#" + Color(0.2f, 0.4f, 0.6f, 0.8f).to_html(true)));
	write("text_values", "color_name", utf8_of(Color::get_named_color_name(3)));
	write("text_values", "node_path", utf8_of(String(NodePath("../a/b:c:d"))));
	write("text_values", "key", utf8_of(key_code_to_string(Key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_F1))));
	write("text_values", "uid", utf8_of(ResourceUID::get_singleton()->id_to_text(1234567890123)));
}

// Pattern and replacement as short runs, offset and end bytes (8 stands for 0), subject.
void regex_corpus() {
	const char *const cases[][3] = { { "(\\d+)-(?<word>\\w+)", "<$1:${word}>", "a 12-ab 345-cd" },
		{ "^\\s*(\\S+)\\s*$", "[$1]", "  trimmed  " }, { "(a|b)*c", "x", "ababababc abc" } };
	int i = 0;
	for (const auto &c : cases) {
		Bytes input;
		for (int part = 0; part < 2; part++) {
			const std::string s = c[part];
			input.push_back(uint8_t(s.size()));
			input.insert(input.end(), s.begin(), s.end());
		}
		input.push_back(8);
		input.push_back(7);
		const std::string subject = c[2];
		input.insert(input.end(), subject.begin(), subject.end());
		write("regex", "case_" + std::to_string(i++), input);
	}
}

} // namespace

int main(int argc, char **argv) {
	if (argc != 2) {
		fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
		return 2;
	}
	root = argv[1];
	FuzzEngineEnv &env = FuzzEngineEnv::get();
	env.register_core_classes_once();
	compression_corpus();
	marshalls_corpus();
	file_corpora(env);
	xml_corpus();
	string_corpora();
	text_value_corpus();
	regex_corpus();
	return 0;
}
