// Texts between the browser's UTF-8 and the agent's ANSI code page, converted as the controls'
// windows convert them, except that a character the code page cannot carry is never replaced by
// a substitute: such a text is refused.
#pragma once

#include <string>
#include <string_view>

// False when the text holds a character that the ANSI code page has no byte for.
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);
std::string AnsiToUtf8(std::string_view ansi);
