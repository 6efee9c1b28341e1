// Checks on text a person types into a profile: names, network names and
// secrets are UTF-8 without control characters, so they show and store as
// typed and a list that prints them one per line cannot be forged.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

// Well-formed UTF-8 with no C0 or C1 control character and no DEL; an empty
// text is printable.
bool IsPrintableText(std::string_view text);

// The number of characters of well-formed UTF-8 text; nothing for any other text.
std::optional<std::size_t> CharacterCount(std::string_view text);
