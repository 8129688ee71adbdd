#include "core/os/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

TEST(Keyboard, NamesFromTheTable) {
	const struct {
		uint32_t code;
		const char *name;
	} cases[] = {
		{ 0x400001, "Escape" }, { 0x400006, "Kp Enter" }, { 0x400016, "Ctrl" }, { 0x400017, "Windows" },
		{ 0x40003E, "F35" }, { 0x400081, "Kp Multiply" }, { 0x40008B, "Kp 5" }, { 0x400071, "On-screen keyboard" },
		{ 0x400073, "JIS Kana" }, { 0x7FFFFF, "Unknown" }, { 32, "Space" }, { 43, "Plus" }, { 48, "0" }, { 65, "A" },
		{ 92, "BackSlash" }, { 96, "QuoteLeft" }, { 126, "AsciiTilde" }, { 165, "Yen" }, { 167, "Section" },
		// No entry: lower-case letters, unnamed special codes, modifier bits.
		{ 97, "" }, { 0x400040, "" }, { 0x1000041, "" }, { 0, "" },
	};
	for (const auto &c : cases) {
		EXPECT_STREQ(key_code_name(Key(c.code)), c.name) << std::hex << c.code;
	}
}

TEST(Keyboard, CodeToString) {
	const struct {
		uint32_t code;
		const char *text;
	} cases[] = {
		{ KEY_MASK_CTRL | KEY_MASK_SHIFT | 65, "Ctrl+Shift+A" },
		{ KEY_MASK_ALT, "Alt" },
		{ 0, "" },
		{ KEY_MASK_CMD_OR_CTRL | KEY_MASK_CTRL | 65, "Ctrl+Ctrl+A" },
		{ KEY_MASK_META | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_CTRL | KEY_DELETE, "Ctrl+Alt+Shift+Windows+Delete" },
		{ KEY_MASK_SHIFT | 43, "Shift+Plus" },
		{ KEY_MASK_KPAD | KEY_KP_5, "Kp 5" }, // the keypad bit is not named
		{ KEY_ESCAPE, "Escape" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(key_code_to_string(Key(c.code))), c.text) << std::hex << c.code;
	}
	// A key without an entry is written as its character.
	const String e_acute = key_code_to_string(Key(0xE9));
	ASSERT_EQ(e_acute.length(), 1);
	EXPECT_EQ(uint32_t(e_acute[0]), 0xE9u);
	EXPECT_EQ(utf8(key_code_to_string(Key(KEY_MASK_CTRL | 0xE9))), "Ctrl+\xC3\xA9");
}

TEST(Keyboard, StringToCode) {
	const struct {
		const char *text;
		uint32_t code;
	} cases[] = {
		{ "ctrl+shift+a", KEY_MASK_CTRL | KEY_MASK_SHIFT | 65 },
		{ "Ctrl+Shift+A", KEY_MASK_CTRL | KEY_MASK_SHIFT | 65 },
		{ "Ctrl+NoSuchKey", KEY_MASK_CTRL },
		{ "Hyperdrive+A", 65 }, // an unknown modifier is ignored
		{ "ALT+WINDOWS+kp enter", KEY_MASK_ALT | KEY_MASK_META | KEY_KP_ENTER },
		{ "Escape", KEY_ESCAPE },
		{ "", 0 },
		{ "Ctrl+", KEY_MASK_CTRL }, // the empty last part names no key
		{ "Shift++", KEY_MASK_SHIFT },
		{ "Ctrl+Ctrl", KEY_MASK_CTRL | KEY_CTRL },
		{ "on-screen KEYBOARD", KEY_KEYBOARD },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(uint32_t(key_code_from_string(c.text)), c.code) << c.text;
	}
}

TEST(Keyboard, EveryNamedKeyRoundTripsWithEveryModifierSet) {
	const Key modifiers[] = { KEY_MASK_CTRL, KEY_MASK_ALT, KEY_MASK_SHIFT, KEY_MASK_META };
	int named = 0;
	std::vector<uint32_t> codes;
	for (uint32_t code = 1; code < 0x400; code++) {
		codes.push_back(code);
		codes.push_back(KEY_SPECIAL | code);
	}
	codes.push_back(KEY_UNKNOWN);
	for (uint32_t code : codes) {
		if (!key_code_name(Key(code))[0]) {
			continue;
		}
		named++;
		for (uint32_t mask = 0; mask < 16; mask++) {
			Key full = Key(code);
			for (int bit = 0; bit < 4; bit++) {
				if (mask & (1u << bit)) {
					full = full | modifiers[bit];
				}
			}
			ASSERT_EQ(uint32_t(key_code_from_string(key_code_to_string(full))), uint32_t(full))
					<< utf8(key_code_to_string(full));
		}
	}
	EXPECT_EQ(named, 191); // every table entry but the second "Ctrl"
}

TEST(Keyboard, KeysThatTypeCharacters) {
	EXPECT_FALSE(key_code_has_unicode(KEY_ESCAPE));
	EXPECT_TRUE(key_code_has_unicode(KEY_KP_5));
	const struct {
		uint32_t code;
		bool unicode;
	} cases[] = {
		{ 0x400001, false }, { 0x40003E, false }, { 0x40003F, true }, { 0x400041, true }, { 0x400042, false },
		{ 0x400043, false }, { 0x400044, true }, { 0x400045, false }, { 0x400046, true }, { 0x400048, false },
		{ 0x40004E, false }, { 0x40004F, true }, { 0x400054, false }, { 0x400073, false }, { 0x400074, true },
		{ 0x400081, true }, { 0x40008F, true }, { KEY_UNKNOWN, true }, { 65, true }, { 0, true },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(key_code_has_unicode(Key(c.code)), c.unicode) << std::hex << c.code;
	}
}

TEST(Keyboard, CharacterHelpers) {
	EXPECT_EQ(printable_character(U'\t'), 0u);
	EXPECT_EQ(printable_character(31), 0u);
	EXPECT_EQ(printable_character(127), 0u);
	EXPECT_EQ(printable_character(U' '), U' ');
	EXPECT_EQ(printable_character(0xE9), 0xE9u);

	EXPECT_EQ(key_from_character(U'a', KEY_UNKNOWN), Key(65));
	EXPECT_EQ(key_from_character(U'Z', KEY_UNKNOWN), Key(90));
	EXPECT_EQ(key_from_character(U'~', KEY_UNKNOWN), Key(126));
	EXPECT_EQ(key_from_character(U' ', KEY_UNKNOWN), Key(32));
	EXPECT_EQ(key_from_character(127, KEY_UNKNOWN), KEY_UNKNOWN);
	EXPECT_EQ(key_from_character(0xE9, KEY_ESCAPE), KEY_ESCAPE);
	EXPECT_EQ(key_from_character(U'\n', KEY_ENTER), KEY_ENTER);
}

TEST(Keyboard, KeyLabelsFromCharacters) {
	const struct {
		char32_t character;
		uint32_t key;
	} cases[] = {
		{ U'a', 65 },
		{ U'Q', 81 },
		{ U' ', 32 },
		{ U'~', 126 },
		{ 0xE9, 0xC9 }, // beyond ASCII the engine's case tables give the label
		{ 0x3B1, 0x391 }, // Greek alpha
		{ 0xFF, 0x178 },
		{ 0x4E2D, 0x4E2D }, // no case: the character itself
		{ 31, KEY_ESCAPE },
		{ 0, KEY_ESCAPE },
		{ 127, KEY_ESCAPE },
		{ 128, 128 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(uint32_t(key_label_from_character(c.character, KEY_ESCAPE)), c.key) << uint32_t(c.character);
	}
}

TEST(Keyboard, NamesCompareThroughTheEngineCaseMapping) {
	// Both sides go through the full case tables, not ASCII alone.
	EXPECT_EQ(uint32_t(key_code_from_string(U"ctrl+\u017Fhift+a")), uint32_t(KEY_MASK_CTRL | KEY_MASK_SHIFT | 65));
	EXPECT_EQ(uint32_t(key_code_from_string(U"\u00E9")), 0u);
}

} // namespace
