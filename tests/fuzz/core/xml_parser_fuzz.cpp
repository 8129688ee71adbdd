// The XML pull parser on any text, in place and from a copy. There is no writer, so
// what it parses is only checked for consistency: every read moves forward, seeking back
// to a node's offset parses the same node, and the accessors answer for every node.

#include "core/io/xml_parser.h"
#include "fuzz/support/engine_env.h"
#include "fuzz/support/fuzz_check.h"

#include <cstring>

namespace {

struct Node {
	XMLParser::NodeType type;
	String name;
	String data;
	int attributes;
	bool empty;
};

Node node_of(const XMLParser &p_parser) {
	return { p_parser.get_node_type(), p_parser.get_node_name(), p_parser.get_node_data(),
		p_parser.get_attribute_count(), p_parser.is_empty() };
}

bool same(const Node &a, const Node &b) {
	return a.type == b.type && a.name == b.name && a.data == b.data && a.attributes == b.attributes &&
			a.empty == b.empty;
}

void walk(XMLParser &p_parser, size_t p_size, bool p_skip_sections) {
	uint64_t last_offset = 0;
	size_t reads = 0;
	while (p_parser.read() == OK) {
		FUZZ_CHECK(++reads <= p_size);
		const uint64_t offset = p_parser.get_node_offset();
		FUZZ_CHECK(reads == 1 || offset > last_offset);
		last_offset = offset;
		const Node node = node_of(p_parser);
		for (int i = 0; i < node.attributes; i++) {
			const String name = p_parser.get_attribute_name(i);
			(void)p_parser.get_attribute_value(i);
			FUZZ_CHECK(p_parser.has_attribute(name));
			(void)p_parser.get_named_attribute_value_safe(name);
		}
		(void)p_parser.get_named_attribute_value_safe("id");
		(void)p_parser.get_current_line();
		if (p_skip_sections && node.type == XMLParser::NODE_ELEMENT) {
			p_parser.skip_section();
			continue;
		}
		// Parsing the node again from its offset gives the same node, and the walk goes on from there.
		FUZZ_CHECK(p_parser.seek(offset) == OK);
		FUZZ_CHECK(same(node, node_of(p_parser)));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzEngineEnv::get();
	{
		Ref<XMLParser> parser;
		parser.instantiate();
		if (parser->_open_buffer(p_data, p_size) == OK) {
			walk(*parser.ptr(), p_size, false);
		}
	}
	{
		Vector<uint8_t> copy;
		FUZZ_CHECK(copy.resize(int64_t(p_size)) == OK);
		if (p_size) {
			memcpy(copy.ptrw(), p_data, p_size);
		}
		Ref<XMLParser> parser;
		parser.instantiate();
		if (parser->open_buffer(copy) == OK) {
			walk(*parser.ptr(), p_size, true);
		}
	}
	return 0;
}
