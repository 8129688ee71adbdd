#include "core/io/xml_parser.h"

#include "core/io/file_access.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class XMLParserTest : public ObjectModelTest {
protected:
	Ref<XMLParser> parser;

	void SetUp() override {
		ObjectModelTest::SetUp();
		parser.instantiate();
	}
	void TearDown() override {
		parser.unref();
		ObjectModelTest::TearDown();
	}

	static Vector<uint8_t> bytes(const std::string &p_text) {
		Vector<uint8_t> out;
		EXPECT_EQ(out.resize(int64_t(p_text.size())), OK);
		if (!p_text.empty()) {
			memcpy(out.ptrw(), p_text.data(), p_text.size());
		}
		return out;
	}

	void open(const std::string &p_text) { ASSERT_EQ(parser->open_buffer(bytes(p_text)), OK); }
};

// One node in a compact form: its type, then its text, then markers for empty
// elements and attributes.
std::string describe(XMLParser &p_parser) {
	std::string out;
	switch (p_parser.get_node_type()) {
		case XMLParser::NODE_NONE:
			out = "none";
			break;
		case XMLParser::NODE_ELEMENT:
			out = "elem:" + utf8(p_parser.get_node_name());
			if (p_parser.is_empty()) {
				out += "/";
			}
			for (int i = 0; i < p_parser.get_attribute_count(); i++) {
				out += " " + utf8(p_parser.get_attribute_name(i)) + "=[" + utf8(p_parser.get_attribute_value(i)) + "]";
			}
			break;
		case XMLParser::NODE_ELEMENT_END:
			out = "end:" + utf8(p_parser.get_node_name());
			break;
		case XMLParser::NODE_TEXT:
			out = "text:" + utf8(p_parser.get_node_data());
			break;
		case XMLParser::NODE_COMMENT:
			out = "comment:" + utf8(p_parser.get_node_name());
			break;
		case XMLParser::NODE_CDATA:
			out = "cdata:" + utf8(p_parser.get_node_name());
			break;
		case XMLParser::NODE_UNKNOWN:
			out = "unknown:" + utf8(p_parser.get_node_name());
			break;
	}
	return out;
}

// Every node until the end; gives up after far more reads than the text has bytes.
std::vector<std::string> walk(XMLParser &p_parser, size_t p_limit = 1000) {
	std::vector<std::string> nodes;
	while (p_parser.read() == OK) {
		nodes.push_back(describe(p_parser));
		if (nodes.size() > p_limit) {
			ADD_FAILURE() << "read never reached the end";
			break;
		}
	}
	return nodes;
}

TEST_F(XMLParserTest, FreshParserIsEmptyAndAtEnd) {
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_NONE);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
	EXPECT_EQ(parser->get_attribute_count(), 0);
	EXPECT_FALSE(parser->is_empty());
	EXPECT_EQ(parser->get_current_line(), 0);
}

TEST_F(XMLParserTest, WholeDocumentNodeByNode) {
	open("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		 "<!-- settings -->\n"
		 "<root a=\"1\">\n"
		 "\t<item name='x' />\n"
		 "\t<text>hi &amp; bye</text>\n"
		 "\t<![CDATA[<raw>]]>\n"
		 "</root>\n");
	const std::vector<std::string> expected = {
		"unknown:?xml version=\"1.0\" encoding=\"UTF-8\"?",
		"comment: settings ",
		"elem:root a=[1]",
		"elem:item/ name=[x]",
		"elem:text",
		"text:hi & bye",
		"end:text",
		"cdata:<raw>",
		"end:root",
	};
	EXPECT_EQ(walk(*parser), expected);
	EXPECT_EQ(parser->get_current_line(), 6); // the last line feed is never passed
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST_F(XMLParserTest, OneByteDocumentIsAtEndAtOnce) {
	for (const char *text : { "x", "<", " " }) {
		open(text);
		EXPECT_EQ(parser->read(), ERR_FILE_EOF) << text;
		EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_NONE) << text;
	}
}

TEST_F(XMLParserTest, TableOfSmallDocuments) {
	struct Case {
		const char *text;
		std::vector<std::string> nodes;
	};
	const Case cases[] = {
		{ "<a/>", { "elem:a/" } },
		{ "<a />", { "elem:a/" } },
		{ "<a></a>", { "elem:a", "end:a" } },
		{ "<a>\n</a>", { "elem:a", "end:a" } },
		{ "<a>\n </a>", { "elem:a", "end:a" } },
		{ "<a>\n    </a>", { "elem:a", "text:\n    ", "end:a" } },
		{ "<a>xy</a>", { "elem:a", "text:xy", "end:a" } },
		{ "<a>x</a>", { "elem:a", "text:x", "end:a" } },
		{ "<a x=\"1\" y='2\"'/>", { "elem:a/ x=[1] y=[2\"]" } },
		{ "<a x='it\"s' y=\"it's\"></a>", { "elem:a x=[it\"s] y=[it's]", "end:a" } },
		{ "<a x = \"1\"\ty\t=\t'2'>", { "elem:a x=[1] y=[2]" } },
		{ "<a x=\"1\" x=\"2\">", { "elem:a x=[1] x=[2]" } },
		{ "<a b>text</a>", { "elem:a" } },
		{ "<a>&lt;b&gt;</a>", { "elem:a", "text:<b>", "end:a" } },
		{ "<a v=\"&lt;&amp;&quot;&apos;&gt;&#65;&#x42;\"/>", { "elem:a/ v=[<&\"'>AB]" } },
		{ "<a&amp;>", { "elem:a&amp;" } },
		{ "<!-- note -->", { "comment: note " } },
		{ "<!---->", { "comment:" } },
		{ "<!-- a -- b -->", { "comment: a -- b " } },
		{ "<!DOCTYPE r [<!ENTITY e \"v\">]><r/>", { "comment:DOCTYPE r [<!ENTITY e \"v\">]", "elem:r/" } },
		{ "<![CDATA[a<b]]>", { "cdata:a<b" } },
		{ "<![CDATA[&amp;]]>", { "cdata:&amp;" } },
		{ "<![CDATA[]]>", { "cdata:" } },
		{ "<![CDATA[x]>y]]>", { "cdata:x]>y" } },
		{ "<?xml version=\"1.0\"?>", { "unknown:?xml version=\"1.0\"?" } },
		{ "<?pi?>", { "unknown:?pi?" } },
		{ "<a></a >", { "elem:a", "end:a " } },
		{ "<a:b c:d='1'/>", { "elem:a:b/ c:d=[1]" } },
		{ "<a\nx='1'/>", { "elem:a/ x=[1]" } },
		{ "<\xc3\xa9 \xc3\xa9='\xc3\xa9'>\xc3\xa9\xc3\xa9", { "elem:\xc3\xa9 \xc3\xa9=[\xc3\xa9]", "text:\xc3\xa9\xc3\xa9" } },
	};
	for (const Case &c : cases) {
		open(c.text);
		EXPECT_EQ(walk(*parser), c.nodes) << c.text;
	}
}

TEST_F(XMLParserTest, AttributesByIndexAndName) {
	open("<a x=\"1\" y='two' x=\"3\" e=''>");
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->get_attribute_count(), 4);
	EXPECT_EQ(utf8(parser->get_attribute_name(1)), "y");
	EXPECT_EQ(utf8(parser->get_attribute_value(1)), "two");
	EXPECT_TRUE(parser->has_attribute("x"));
	EXPECT_TRUE(parser->has_attribute("e"));
	EXPECT_FALSE(parser->has_attribute("X"));
	EXPECT_FALSE(parser->has_attribute("z"));
	// The first of repeated names wins.
	EXPECT_EQ(utf8(parser->get_named_attribute_value("x")), "1");
	EXPECT_EQ(utf8(parser->get_named_attribute_value_safe("x")), "1");
	EXPECT_EQ(utf8(parser->get_named_attribute_value("e")), "");
	EXPECT_EQ(utf8(parser->get_named_attribute_value_safe("z")), "");
}

TEST_F(XMLParserTest, TextKeepsThePreviousElementsAttributes) {
	open("<a x='1' y='2'>text<b/></a>");
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_TEXT);
	EXPECT_EQ(parser->get_attribute_count(), 2);
	EXPECT_EQ(utf8(parser->get_named_attribute_value_safe("y")), "2");
	ASSERT_EQ(parser->read(), OK); // <b/> clears them
	EXPECT_EQ(parser->get_attribute_count(), 0);
	EXPECT_TRUE(parser->is_empty());
	ASSERT_EQ(parser->read(), OK); // the end tag is never empty
	EXPECT_FALSE(parser->is_empty());
}

TEST_F(XMLParserTest, CommentsCdataAndDeclarationsKeepAttributesAndEmptyFlag) {
	open("<a x='1'/><!--c--><![CDATA[d]]><?q?><!DOCTYPE e>");
	ASSERT_EQ(parser->read(), OK);
	for (XMLParser::NodeType type :
			{ XMLParser::NODE_COMMENT, XMLParser::NODE_CDATA, XMLParser::NODE_UNKNOWN, XMLParser::NODE_COMMENT }) {
		ASSERT_EQ(parser->read(), OK);
		EXPECT_EQ(parser->get_node_type(), type);
		EXPECT_EQ(parser->get_attribute_count(), 1);
		EXPECT_TRUE(parser->is_empty());
	}
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST_F(XMLParserTest, NodeOffsetsAndLineCounts) {
	open("<a>\n"
		 "  <b\n"
		 "     x='1\n"
		 "2'/>\n"
		 "<!--\n\n-->\n"
		 "<![CDATA[\n]]><!D\n>\n"
		 "</a\n>\n");
	struct Step {
		std::string node;
		uint64_t offset;
		int line;
	};
	const Step steps[] = {
		{ "elem:a", 0, 0 },
		{ "text:\n  ", 3, 1 },
		{ "elem:b/ x=[1\n2]", 6, 3 },
		{ "comment:\n\n", 23, 4 }, // line feeds inside a comment are not counted
		{ "cdata:\n", 33, 6 },
		{ "comment:D\n", 47, 7 },
		{ "end:a\n", 52, 9 },
	};
	for (const Step &s : steps) {
		ASSERT_EQ(parser->read(), OK) << s.node;
		EXPECT_EQ(describe(*parser), s.node);
		EXPECT_EQ(parser->get_node_offset(), s.offset) << s.node;
		EXPECT_EQ(parser->get_current_line(), s.line) << s.node;
	}
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST_F(XMLParserTest, SkipSection) {
	open("<r><a><b/><c>t</c></a><d/></r>");
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(describe(*parser), "elem:a");
	parser->skip_section();
	EXPECT_EQ(describe(*parser), "end:a");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "elem:d/");

	// On an empty element nothing moves.
	open("<r><a><b/><c>t</c></a></r>");
	for (int i = 0; i < 3; i++) {
		ASSERT_EQ(parser->read(), OK);
	}
	ASSERT_EQ(describe(*parser), "elem:b/");
	parser->skip_section();
	EXPECT_EQ(describe(*parser), "elem:b/");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "elem:c");

	// End tags are counted, not matched; an unclosed section runs to the end.
	open("<a><b></x></y><c/>");
	ASSERT_EQ(parser->read(), OK);
	parser->skip_section();
	EXPECT_EQ(describe(*parser), "end:y");
	open("<a><b>");
	ASSERT_EQ(parser->read(), OK);
	parser->skip_section();
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST_F(XMLParserTest, SeekRereadsANodeWithoutRecountingLines) {
	open("<r>\n<a x='1'>\n<b/>\n</a>\n</r>");
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(describe(*parser), "elem:a x=[1]");
	const uint64_t offset = parser->get_node_offset();
	EXPECT_EQ(offset, 3u);
	while (parser->read() == OK) {
	}
	const int line = parser->get_current_line();
	EXPECT_EQ(line, 4);
	ASSERT_EQ(parser->seek(offset), OK);
	EXPECT_EQ(describe(*parser), "elem:a x=[1]");
	EXPECT_EQ(parser->get_current_line(), line + 1); // the line feed before <a> is counted again
	ASSERT_EQ(parser->seek(5), OK); // into the middle of a tag
	EXPECT_EQ(describe(*parser), "text:a x='1'>\n");
}

TEST_F(XMLParserTest, TrailingBytesAfterTheLastTag) {
	open("<a/>\r\n");
	ASSERT_EQ(parser->read(), OK);
	const uint64_t offset = parser->get_node_offset();
	EXPECT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "elem:a/");
	EXPECT_EQ(parser->get_node_offset(), 4u); // the scan began there
	EXPECT_NE(parser->get_node_offset(), offset);
	EXPECT_EQ(parser->get_current_line(), 1);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);

	open("<a/>\n");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);

	open("<a/>abc");
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "text:abc");
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST_F(XMLParserTest, TruncatedAndMalformedDocuments) {
	struct Case {
		const char *text;
		std::vector<std::string> nodes;
	};
	const Case cases[] = {
		{ "<a", { "elem:a" } },
		{ "<ab", { "elem:ab" } },
		{ "<a x", { "elem:a" } },
		{ "<a x=", { "elem:a" } },
		{ "<a x='", { "elem:a x=[]" } },
		{ "<a x='1", { "elem:a x=[1]" } },
		{ "<a x='1' ", { "elem:a x=[1]" } },
		{ "<a x>'1'", { "elem:a" } }, // ">" does not end an attribute name
		{ "<a x >'1'", { "elem:a x=[1]" } },
		{ "<a =\"v\">", { "elem:a =[v]" } },
		{ "<a/", { "elem:a/" } },
		{ "<a /", { "elem:a/" } },
		{ "<a/b>", { "elem:a/b" } },
		{ "</", { "end:" } },
		{ "</a", { "end:a" } },
		{ "<?", { "unknown:?" } },
		{ "<?xml", { "unknown:?xml" } },
		{ "<!", { "comment:" } },
		{ "<!-", { "comment:-" } },
		{ "<!--", { "comment:" } },
		{ "<!-- a", { "comment: a" } },
		{ "<!-- a --", { "comment: a --" } },
		{ "<!DOCTYPE", { "comment:DOCTYPE" } },
		{ "<!DOCTYPE <<>", { "comment:DOCTYPE <<>" } },
		{ "<![", { "cdata:" } },
		{ "<![CDATA", { "cdata:" } },
		{ "<![CDATA[", { "cdata:" } },
		{ "<![CDATA[ab", { "cdata:ab" } },
		{ "<![CDATA[ab]]", { "cdata:ab]]" } },
		// The closing brackets reach back into the opener: empty content, not a negative span.
		{ "<![CDATA]]>x</a>", { "cdata:", "text:x", "end:a" } },
		{ "<<<", { "elem:<<" } },
		{ ">>>", { "text:>>>" } },
		{ "<>", { "elem:" } },
		{ "< a='1'>", { "elem: a=[1]" } },
		{ "ab<", { "text:ab" } },
		{ "a\n<", { "text:a\n" } },
	};
	for (const Case &c : cases) {
		open(c.text);
		EXPECT_EQ(walk(*parser), c.nodes) << c.text;
		EXPECT_EQ(parser->read(), ERR_FILE_EOF) << c.text;
	}
}

TEST_F(XMLParserTest, BytesAfterAnInnerNulAreNotParsed) {
	const std::string text("<a>xy\0<b/>", 10);
	open(text);
	EXPECT_EQ(walk(*parser), (std::vector<std::string>{ "elem:a", "text:xy" }));
}

TEST_F(XMLParserTest, InvalidUtf8IsReplacedNotFatal) {
	ReportCapture capture;
	open("<a v='\xff'>\xfe\xfe</a>");
	EXPECT_EQ(walk(*parser), (std::vector<std::string>{ "elem:a v=[\xef\xbf\xbd]", "text:\xef\xbf\xbd\xef\xbf\xbd", "end:a" }));
	EXPECT_FALSE(capture.error_lines.empty());
}

TEST_F(XMLParserTest, CallersBufferIsParsedInPlaceAndNeverReadPast) {
	// Exactly sized, no terminator: the end of the text stands for it.
	const std::string text = "<a x='1'>text</a><b y='";
	std::unique_ptr<uint8_t[]> buffer(new uint8_t[text.size()]);
	memcpy(buffer.get(), text.data(), text.size());
	ASSERT_EQ(parser->_open_buffer(buffer.get(), text.size()), OK);
	EXPECT_EQ(walk(*parser), (std::vector<std::string>{ "elem:a x=[1]", "text:text", "end:a", "elem:b y=[]" }));

	// The parser reads the caller's bytes as they are now.
	const std::string doc = "<a/><c/>";
	std::unique_ptr<uint8_t[]> live(new uint8_t[doc.size() + 1]);
	memcpy(live.get(), doc.c_str(), doc.size() + 1);
	ASSERT_EQ(parser->_open_buffer(live.get(), doc.size()), OK);
	ASSERT_EQ(parser->read(), OK);
	live[5] = 'd';
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "elem:d/");
	// Opening a copy afterwards does not touch the caller's bytes.
	open("<z/>");
	EXPECT_EQ(live[0], '<');
}

TEST_F(XMLParserTest, ReopeningResetsPositionAndLines) {
	open("<a>\n\n\n<b/>");
	walk(*parser);
	EXPECT_EQ(parser->get_current_line(), 3);
	open("<c/>");
	EXPECT_EQ(parser->get_current_line(), 0);
	// Node fields stay until the next read.
	EXPECT_EQ(describe(*parser), "elem:b/");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "elem:c/");
	EXPECT_EQ(parser->get_node_offset(), 0u);
}

TEST_F(XMLParserTest, ReportsAndFallbacks) {
	struct Expect {
		const char *function;
		const char *error;
		const char *message;
	};
	auto check = [](ReportCapture &p_capture, const Expect &p_expect) {
		ASSERT_EQ(p_capture.reports.size(), 1u) << p_expect.error;
		const CapturedReport &r = p_capture.reports[0];
		EXPECT_EQ(r.function, p_expect.function);
		EXPECT_EQ(r.file, "core/io/xml_parser.cpp");
		EXPECT_EQ(r.error, p_expect.error);
		EXPECT_EQ(r.message, p_expect.message);
		p_capture.clear();
	};

	ReportCapture capture;
	EXPECT_EQ(parser->seek(0), ERR_FILE_EOF);
	check(capture, { "seek", "Parameter \"data\" is null.", "" });

	EXPECT_EQ(parser->open_buffer(Vector<uint8_t>()), ERR_INVALID_DATA);
	check(capture, { "open_buffer", "Condition \"p_buffer.is_empty()\" is true. Returning: ERR_INVALID_DATA", "" });

	const uint8_t byte = '<';
	EXPECT_EQ(parser->_open_buffer(&byte, 0), ERR_INVALID_DATA);
	check(capture, { "_open_buffer", "Condition \"p_size == 0\" is true. Returning: ERR_INVALID_DATA", "" });
	EXPECT_EQ(parser->_open_buffer(nullptr, 0), ERR_INVALID_DATA); // the size is checked first
	check(capture, { "_open_buffer", "Condition \"p_size == 0\" is true. Returning: ERR_INVALID_DATA", "" });
	EXPECT_EQ(parser->_open_buffer(nullptr, 4), ERR_INVALID_DATA);
	check(capture, { "_open_buffer", "Parameter \"p_buffer\" is null.", "" });
	EXPECT_EQ(parser->read(), ERR_FILE_EOF); // still nothing loaded

	open("<a x='1'>hi</a>");
	EXPECT_EQ(parser->seek(15), ERR_FILE_EOF);
	check(capture, { "seek", "Condition \"p_pos >= length\" is true. Returning: ERR_FILE_EOF", "" });

	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(utf8(parser->get_node_data()), "");
	check(capture, { "get_node_data", "Condition \"node_type != NODE_TEXT\" is true. Returning: \"\"", "" });

	EXPECT_EQ(utf8(parser->get_attribute_name(1)), "");
	check(capture, { "get_attribute_name", "Index p_idx = 1 is out of bounds (attributes.size() = 1).", "" });
	EXPECT_EQ(utf8(parser->get_attribute_value(-1)), "");
	check(capture, { "get_attribute_value", "Index p_idx = -1 is out of bounds (attributes.size() = 1).", "" });

	EXPECT_EQ(utf8(parser->get_named_attribute_value("y")), "");
	check(capture,
			{ "get_named_attribute_value", "Condition \"idx < 0\" is true. Returning: \"\"", "Attribute not found: 'y'." });
	EXPECT_EQ(utf8(parser->get_named_attribute_value_safe("y")), "");
	EXPECT_TRUE(capture.reports.empty());

	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(utf8(parser->get_node_name()), "");
	check(capture, { "get_node_name", "Condition \"node_type == NODE_TEXT\" is true. Returning: \"\"", "" });
	EXPECT_EQ(utf8(parser->get_node_data()), "hi");

	// A failed open keeps the previous text.
	EXPECT_EQ(parser->open_buffer(Vector<uint8_t>()), ERR_INVALID_DATA);
	capture.clear();
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "end:a");
}

// Random bytes drawn mostly from the characters that steer the parser: every walk
// ends, stays inside the text and answers every accessor without a crash.
TEST_F(XMLParserTest, RandomInputRobustness) {
	// Accessor misuse and bad UTF-8 report; keep them out of the log.
	ReportCapture capture;
	testing::internal::CaptureStderr();
	std::mt19937 rng(20261217);
	const char alphabet[] = "<>/?!-[]=\"' \n\r\tCDATAab&;#x\0\xc3\xa9\xff";
	const size_t alphabet_size = sizeof(alphabet) - 1;
	for (int round = 0; round < 3000; round++) {
		const size_t len = 1 + rng() % 48;
		std::unique_ptr<uint8_t[]> text(new uint8_t[len]);
		for (size_t i = 0; i < len; i++) {
			text[i] = rng() % 8 == 0 ? uint8_t(rng()) : uint8_t(alphabet[rng() % alphabet_size]);
		}
		// Alternately a copy and the exactly sized caller buffer without a terminator.
		if (round % 2 == 0) {
			Vector<uint8_t> copy;
			EXPECT_EQ(copy.resize(int64_t(len)), OK);
			memcpy(copy.ptrw(), text.get(), len);
			ASSERT_EQ(parser->open_buffer(copy), OK);
		} else {
			ASSERT_EQ(parser->_open_buffer(text.get(), len), OK);
		}
		size_t reads = 0;
		size_t seeks = 0;
		while (parser->read() == OK) {
			reads++;
			// Every successful read moves on by at least one byte.
			ASSERT_LE(reads, len);
			ASSERT_LT(parser->get_node_offset(), len);
			ASSERT_LE(uint64_t(parser->get_current_line()), len * (seeks + 1));
			describe(*parser);
			parser->get_node_name();
			parser->get_node_data();
			parser->has_attribute("a");
			parser->get_named_attribute_value_safe("a");
			parser->get_attribute_name(parser->get_attribute_count());
			switch (rng() % 8) {
				case 0:
					parser->skip_section();
					break;
				case 1:
					(void)parser->seek(rng() % (len + 2)); // a seek past the end may be refused
					reads = 0;
					seeks++;
					break;
				default:
					break;
			}
		}
		EXPECT_EQ(parser->read(), ERR_FILE_EOF);
		capture.clear();
	}
	testing::internal::GetCapturedStderr();
	open("<z/>"); // let go of the caller buffer before it is freed
}

} // namespace

namespace {

// Files held in memory, served through the file-system kind of FileAccess.
struct MemoryFiles {
	struct Entry {
		std::string bytes;
		uint64_t announced = 0; // the length get_length reports
	};
	std::vector<std::pair<std::string, Entry>> files;
	int open_count = 0; // memory files alive
	int closed = 0;

	static MemoryFiles &get() {
		static MemoryFiles instance;
		return instance;
	}
	const Entry *find(const std::string &p_path) const {
		for (const auto &f : files) {
			if (f.first == p_path) {
				return &f.second;
			}
		}
		return nullptr;
	}
};

class MemoryFile : public FileAccess {
	QNCLASS(MemoryFile, FileAccess);

	const MemoryFiles::Entry *entry = nullptr;
	mutable uint64_t position = 0;

protected:
	uint32_t _get_unix_permissions(const String &) override { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) override { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &) override { return false; }
	Error _set_hidden_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &) override { return true; }
	Error _set_read_only_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	Error open_internal(const String &p_path, int p_mode_flags) override {
		if (p_mode_flags != READ) {
			return ERR_FILE_NO_PERMISSION;
		}
		entry = MemoryFiles::get().find(utf8(p_path));
		return entry ? OK : ERR_FILE_NOT_FOUND;
	}
	uint64_t _get_modified_time(const String &) override { return 0; }
	uint64_t _get_access_time(const String &) override { return 0; }
	int64_t _get_size(const String &) override { return entry ? int64_t(entry->announced) : -1; }

public:
	bool is_open() const override { return entry != nullptr; }
	void seek(uint64_t p_position) override { position = p_position; }
	void seek_end(int64_t) override {}
	uint64_t get_position() const override { return position; }
	uint64_t get_length() const override { return entry ? entry->announced : 0; }
	bool eof_reached() const override { return entry && position >= entry->bytes.size(); }
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override {
		if (!entry || position >= entry->bytes.size()) {
			return 0;
		}
		const uint64_t n = std::min<uint64_t>(p_length, entry->bytes.size() - position);
		memcpy(p_dst, entry->bytes.data() + position, n);
		position += n;
		return n;
	}
	Error get_error() const override { return OK; }
	Error resize(int64_t) override { return ERR_UNAVAILABLE; }
	void flush() override {}
	bool store_buffer(const uint8_t *, uint64_t) override { return false; }
	void close() override { entry = nullptr; }
	bool file_exists(const String &p_name) override { return MemoryFiles::get().find(utf8(p_name)) != nullptr; }

	MemoryFile() { MemoryFiles::get().open_count++; }
	~MemoryFile() override {
		MemoryFiles::get().open_count--;
		MemoryFiles::get().closed++;
	}
};

class XMLParserFileTest : public XMLParserTest {
protected:
	FileAccess::CreateFunc previous = nullptr;

	static Ref<FileAccess> create_memory_file() {
		MemoryFile *file = memnew(MemoryFile);
		object_initialize_instance(file);
		return Ref<FileAccess>(file);
	}

	void SetUp() override {
		XMLParserTest::SetUp();
		previous = FileAccess::get_create_func(FileAccess::ACCESS_FILESYSTEM);
		FileAccess::set_create_func(FileAccess::ACCESS_FILESYSTEM, create_memory_file);
		MemoryFiles &files = MemoryFiles::get();
		files = MemoryFiles();
		const std::string doc = "<r>\n<a x='1'>t</a>\n</r>";
		files.files.push_back({ "/mem/doc.xml", { doc, doc.size() } });
		files.files.push_back({ "/mem/empty.xml", { "", 0 } });
		files.files.push_back({ "/mem/short.xml", { "<a/><b/>", 40 } });
	}
	void TearDown() override {
		EXPECT_EQ(MemoryFiles::get().open_count, 0);
		FileAccess::set_create_func(FileAccess::ACCESS_FILESYSTEM, previous);
		XMLParserTest::TearDown();
	}
};

TEST_F(XMLParserFileTest, OpenReadsTheWholeFileAndClosesIt) {
	ASSERT_EQ(parser->open("/mem/doc.xml"), OK);
	EXPECT_EQ(MemoryFiles::get().open_count, 0);
	EXPECT_EQ(MemoryFiles::get().closed, 1);
	EXPECT_EQ(walk(*parser), (std::vector<std::string>{ "elem:r", "elem:a x=[1]", "text:t", "end:a", "end:r" }));
	EXPECT_EQ(parser->get_current_line(), 2);

	// Reopening resets the position and the line count.
	ASSERT_EQ(parser->open("/mem/doc.xml"), OK);
	EXPECT_EQ(parser->get_current_line(), 0);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "elem:r");
}

TEST_F(XMLParserFileTest, MissingFileLeavesEverythingAsItWas) {
	ReportCapture capture;
	ASSERT_EQ(parser->open("/mem/doc.xml"), OK);
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(describe(*parser), "elem:a x=[1]");
	const int line = parser->get_current_line();

	EXPECT_EQ(parser->open("/mem/missing.xml"), ERR_FILE_NOT_FOUND);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "open");
	EXPECT_EQ(capture.reports[0].file, "core/io/xml_parser.cpp");
	EXPECT_EQ(capture.reports[0].error, "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports[0].message, "Cannot open file '/mem/missing.xml'.");

	EXPECT_EQ(describe(*parser), "elem:a x=[1]");
	EXPECT_EQ(parser->get_current_line(), line);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(describe(*parser), "text:t");
}

TEST_F(XMLParserFileTest, EmptyFileIsCorruptAndEndsTheOldText) {
	ReportCapture capture;
	ASSERT_EQ(parser->open("/mem/doc.xml"), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->open("/mem/empty.xml"), ERR_FILE_CORRUPT);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "open");
	EXPECT_EQ(capture.reports[0].error, "Condition \"length < 1\" is true. Returning: ERR_FILE_CORRUPT");
	EXPECT_EQ(capture.reports[0].message, "");
	EXPECT_EQ(describe(*parser), "elem:r");
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
	EXPECT_EQ(MemoryFiles::get().open_count, 0);
}

TEST_F(XMLParserFileTest, ShortReadEndsWhereTheBytesEnd) {
	ASSERT_EQ(parser->open("/mem/short.xml"), OK);
	EXPECT_EQ(walk(*parser), (std::vector<std::string>{ "elem:a/", "elem:b/" }));
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

} // namespace
