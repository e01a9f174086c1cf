#pragma once
#include <string>
#include <string_view>

namespace server {

// Request text made safe for one log line: printable ASCII stays, a backslash
// doubles, and everything else (line breaks, escape sequences that would move
// a terminal's cursor, bytes above 0x7F) is written as \r, \n, \t or \xHH, so a
// client can neither forge a line nor hide one.
std::string LogText(std::string_view text);

}  // namespace server
