#include "tools/agent/results_page.h"

#include <windows.h>

#include <fstream>

namespace {

std::string AttributeText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + AttributeText(value) + "\"";
}

}  // namespace

std::string ResultsPageHtml(const std::string& base, int area, const std::string& query,
                            const std::vector<SearchHit>& hits) {
    std::string html = "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=windows-1251\">\n<title>Search results</title>\n</head>\n<body>\n";
    html += "<p><embed type=\"application/x-oleobject\"" + Attribute("classid", kSearchClassId) +
            " width=\"1380\" height=\"66\"" + Attribute("QueryString", query) + Attribute("ActiveBase", base) +
            "></p>\n";
    html += "<p>" + std::to_string(hits.size()) + " document(s) found for \"" + AttributeText(query) +
            "\".</p>\n";
    // The link's attributes by the names its control persists; STATE 0 asks for the document itself.
    for (const SearchHit& hit : hits) {
        html += "<p><embed type=\"application/x-oleobject\"" + Attribute("classid", kHyperlinkClassId) +
                " width=\"320\" height=\"22\"" + Attribute("Title", hit.title) + Attribute("Path", hit.path) +
                Attribute("HSEARCHDOCUMENT", std::to_string(hit.number)) + Attribute("Query", query) +
                Attribute("SEARCHSET_INDEX", std::to_string(area)) + Attribute("STATE", "0") + "></p>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

bool WriteResultsPage(const std::string& path, const std::string& html) {
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << html;
        if (!out.flush()) return false;
    }
    return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
