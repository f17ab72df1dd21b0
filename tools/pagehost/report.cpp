/*
 * Produces the report on stdout. Callers build a line with Format, pass outside text through
 * Quoted so that it stays one token on one line, and hand the result to ReportLine, which adds the
 * line end.
 */
#include "tools/pagehost/report.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

void ReportLine(const std::string& line) {
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the writing pass needs its own copy.
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives a negative length and, like an empty result, an empty string.
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    return text;
}

namespace {

std::string AnsiToUtf8(const std::string& ansi) {
    if (ansi.empty()) return {};
    int wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    // The extra element keeps the buffer from being empty when the conversion yields nothing.
    std::vector<wchar_t> utf16(size_t(wide) + 1);
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), utf16.data(), wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::string Quoted(const std::string& ansiText) {
    std::string out = "\"";
    // Escaping follows the conversion: in UTF-8 every byte of a multi-byte character is 0x80 or
    // above, so none is mistaken for a quote or control character.
    for (char c : AnsiToUtf8(ansiText)) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            // An escape character, for example, becomes \x1B.
            out += Format("\\x%02X", u);
        } else {
            out += c;
        }
    }
    return out + "\"";
}
