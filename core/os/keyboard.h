#pragma once

#include "core/string/ustring.h"

#include <cstdint>

// A key code: the key in the low 23 bits, modifier flags above them. A key that types a
// character has that character's code point (upper case for letters); the others have
// KEY_SPECIAL set.
enum Key : uint32_t {
	KEY_NONE = 0,
	KEY_SPECIAL = 0x400000,
	KEY_CODE_MASK = 0x7FFFFF,
	KEY_MODIFIER_MASK = 0x7F000000,
	KEY_MASK_CMD_OR_CTRL = 0x1000000, // the platform's command key: Ctrl here
	KEY_MASK_SHIFT = 0x2000000,
	KEY_MASK_ALT = 0x4000000,
	KEY_MASK_META = 0x8000000,
	KEY_MASK_CTRL = 0x10000000,
	KEY_MASK_KPAD = 0x20000000,
	KEY_MASK_GROUP_SWITCH = 0x40000000,
	KEY_UNKNOWN = 0x7FFFFF,

	KEY_ESCAPE = 0x400001,
	KEY_TAB = 0x400002,
	KEY_BACKTAB = 0x400003,
	KEY_BACKSPACE = 0x400004,
	KEY_ENTER = 0x400005,
	KEY_KP_ENTER = 0x400006,
	KEY_INSERT = 0x400007,
	KEY_DELETE = 0x400008,
	KEY_PAUSE = 0x400009,
	KEY_PRINT = 0x40000A,
	KEY_SYSREQ = 0x40000B,
	KEY_CLEAR = 0x40000C,
	KEY_HOME = 0x40000D,
	KEY_END = 0x40000E,
	KEY_LEFT = 0x40000F,
	KEY_UP = 0x400010,
	KEY_RIGHT = 0x400011,
	KEY_DOWN = 0x400012,
	KEY_PAGEUP = 0x400013,
	KEY_PAGEDOWN = 0x400014,
	KEY_SHIFT = 0x400015,
	KEY_CTRL = 0x400016,
	KEY_META = 0x400017,
	KEY_ALT = 0x400018,
	KEY_CAPSLOCK = 0x400019,
	KEY_NUMLOCK = 0x40001A,
	KEY_SCROLLLOCK = 0x40001B,
	KEY_F1 = 0x40001C,
	KEY_F2 = 0x40001D,
	KEY_F3 = 0x40001E,
	KEY_F4 = 0x40001F,
	KEY_F5 = 0x400020,
	KEY_F6 = 0x400021,
	KEY_F7 = 0x400022,
	KEY_F8 = 0x400023,
	KEY_F9 = 0x400024,
	KEY_F10 = 0x400025,
	KEY_F11 = 0x400026,
	KEY_F12 = 0x400027,
	KEY_F13 = 0x400028,
	KEY_F14 = 0x400029,
	KEY_F15 = 0x40002A,
	KEY_F16 = 0x40002B,
	KEY_F17 = 0x40002C,
	KEY_F18 = 0x40002D,
	KEY_F19 = 0x40002E,
	KEY_F20 = 0x40002F,
	KEY_F21 = 0x400030,
	KEY_F22 = 0x400031,
	KEY_F23 = 0x400032,
	KEY_F24 = 0x400033,
	KEY_F25 = 0x400034,
	KEY_F26 = 0x400035,
	KEY_F27 = 0x400036,
	KEY_F28 = 0x400037,
	KEY_F29 = 0x400038,
	KEY_F30 = 0x400039,
	KEY_F31 = 0x40003A,
	KEY_F32 = 0x40003B,
	KEY_F33 = 0x40003C,
	KEY_F34 = 0x40003D,
	KEY_F35 = 0x40003E,
	KEY_KP_MULTIPLY = 0x400081,
	KEY_KP_DIVIDE = 0x400082,
	KEY_KP_SUBTRACT = 0x400083,
	KEY_KP_PERIOD = 0x400084,
	KEY_KP_ADD = 0x400085,
	KEY_KP_0 = 0x400086,
	KEY_KP_1 = 0x400087,
	KEY_KP_2 = 0x400088,
	KEY_KP_3 = 0x400089,
	KEY_KP_4 = 0x40008A,
	KEY_KP_5 = 0x40008B,
	KEY_KP_6 = 0x40008C,
	KEY_KP_7 = 0x40008D,
	KEY_KP_8 = 0x40008E,
	KEY_KP_9 = 0x40008F,
	KEY_MENU = 0x400042,
	KEY_HYPER = 0x400043,
	KEY_HELP = 0x400045,
	KEY_BACK = 0x400048,
	KEY_FORWARD = 0x400049,
	KEY_STOP = 0x40004A,
	KEY_REFRESH = 0x40004B,
	KEY_VOLUMEDOWN = 0x40004C,
	KEY_VOLUMEMUTE = 0x40004D,
	KEY_VOLUMEUP = 0x40004E,
	KEY_MEDIAPLAY = 0x400054,
	KEY_MEDIASTOP = 0x400055,
	KEY_MEDIAPREVIOUS = 0x400056,
	KEY_MEDIANEXT = 0x400057,
	KEY_MEDIARECORD = 0x400058,
	KEY_HOMEPAGE = 0x400059,
	KEY_FAVORITES = 0x40005A,
	KEY_SEARCH = 0x40005B,
	KEY_STANDBY = 0x40005C,
	KEY_OPENURL = 0x40005D,
	KEY_LAUNCHMAIL = 0x40005E,
	KEY_LAUNCHMEDIA = 0x40005F,
	KEY_LAUNCH0 = 0x400060,
	KEY_LAUNCH1 = 0x400061,
	KEY_LAUNCH2 = 0x400062,
	KEY_LAUNCH3 = 0x400063,
	KEY_LAUNCH4 = 0x400064,
	KEY_LAUNCH5 = 0x400065,
	KEY_LAUNCH6 = 0x400066,
	KEY_LAUNCH7 = 0x400067,
	KEY_LAUNCH8 = 0x400068,
	KEY_LAUNCH9 = 0x400069,
	KEY_LAUNCHA = 0x40006A,
	KEY_LAUNCHB = 0x40006B,
	KEY_LAUNCHC = 0x40006C,
	KEY_LAUNCHD = 0x40006D,
	KEY_LAUNCHE = 0x40006E,
	KEY_LAUNCHF = 0x40006F,
	KEY_GLOBE = 0x400070,
	KEY_KEYBOARD = 0x400071,
	KEY_JIS_EISU = 0x400072,
	KEY_JIS_KANA = 0x400073,

};

constexpr Key operator|(Key p_a, Key p_b) {
	return Key(uint32_t(p_a) | uint32_t(p_b));
}
constexpr Key operator&(Key p_a, Key p_b) {
	return Key(uint32_t(p_a) & uint32_t(p_b));
}

// The name of the first table entry with exactly this code, modifiers included; "" when none.
const char *key_code_name(Key p_keycode);
// Modifiers, then the key, joined with "+": "Ctrl+Shift+A".
String key_code_to_string(Key p_code);
// The reverse of key_code_to_string; names compare ignoring case, unknown modifiers are ignored.
Key key_code_from_string(const String &p_code);
bool key_code_has_unicode(Key p_keycode);

// 0 for control characters, the code point otherwise.
char32_t printable_character(char32_t p_char);
// The key that types an ASCII character, else the fallback.
Key key_from_character(char32_t p_char, Key p_fallback);
// The key a layout labels with a character: its upper-case form for any printable code
// point, else the fallback.
Key key_label_from_character(char32_t p_char, Key p_fallback);
