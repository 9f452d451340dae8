#pragma once

#include <span>
#include <string>
#include <string_view>

namespace bb {

/// Keys are named as the game's scripts and code write them: lower case, "a", "1", "space",
/// "escape", "f2", "left", "left shift", "keypad enter". A single character names the key
/// that types it ("-", "ё").
///
/// The name as the game keeps it ("E" -> "e", "Left Shift" -> "left shift"); "" for a name
/// no keyboard has.
std::string keyName(std::string_view name);

/// Every name of more than one character that keyName accepts.
std::span<const std::string_view> longKeyNames();

} // namespace bb
