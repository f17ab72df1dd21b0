#include "exchange_states.h"

#include <ios>

void LinkState::Exchange(CPropExchange* pPX) {
    ExchangeVersion(pPX, kExchangeVersion, TRUE);
    PX_String(pPX, "Title", title, "Undefined");
    PX_String(pPX, "Path", path, "Undefined");
    PX_String(pPX, "Query", query, "");
    PX_Long(pPX, "HSEARCHDOCUMENT", document, -1);
    PX_Long(pPX, "SEARCHSET_INDEX", searchSet, 0);
    PX_Long(pPX, "BackColor", backColor, 0xFFFFFF);
    PX_Long(pPX, "BackColor", backColor, 0xFFFFFF);
    PX_Bool(pPX, "STATE", state, FALSE);
    version = pPX->GetVersion();
    loading = pPX->IsLoading();
}

LinkState LinkState::Defaults() {
    LinkState s;
    s.title = "Undefined";
    s.path = "Undefined";
    s.document = -1;
    s.backColor = 0xFFFFFF;
    s.version = kExchangeVersion;
    return s;
}

LinkState LinkState::Sample() {
    LinkState s;
    s.title = "\xCE\xF2\xF7\xB8\xF2";  // "Отчёт" in code page 1251
    s.path = "C:\\docs\\report.txt";
    s.query = "abc";
    s.document = 7;
    s.searchSet = 3;
    s.backColor = 0x00C0FFEE;
    s.state = TRUE;
    s.version = kExchangeVersion;
    return s;
}

void SearchState::Exchange(CPropExchange* pPX) {
    ExchangeVersion(pPX, kExchangeVersion, TRUE);
    PX_Color(pPX, "BackColor", backColor);
    PX_String(pPX, "QueryString", queryString, "Query Text:");
    PX_String(pPX, "ActiveBase", activeBase, "AntiVirus");
    PX_Bool(pPX, "Enabled", enabled, TRUE);
    version = pPX->GetVersion();
    loading = pPX->IsLoading();
}

SearchState SearchState::Defaults(OLE_COLOR backColor) {
    SearchState s;
    s.backColor = backColor;
    s.queryString = "Query Text:";
    s.activeBase = "AntiVirus";
    s.enabled = TRUE;
    s.version = kExchangeVersion;
    return s;
}

SearchState SearchState::Sample() {
    SearchState s;
    s.backColor = 0x80000005;  // a system colour: the high bit set
    s.queryString = "abc";
    s.activeBase = "Docs";
    s.enabled = FALSE;
    s.version = kExchangeVersion;
    return s;
}

bool operator==(const LinkState& a, const LinkState& b) {
    return a.title == b.title && a.path == b.path && a.query == b.query && a.document == b.document &&
           a.searchSet == b.searchSet && a.backColor == b.backColor && a.state == b.state &&
           a.version == b.version;
}

bool operator==(const SearchState& a, const SearchState& b) {
    return a.backColor == b.backColor && a.queryString == b.queryString && a.activeBase == b.activeBase &&
           a.enabled == b.enabled && a.version == b.version;
}

void PrintTo(const LinkState& s, std::ostream* out) {
    *out << "{Title \"" << s.title.GetString() << "\", Path \"" << s.path.GetString() << "\", Query \""
         << s.query.GetString() << "\", HSEARCHDOCUMENT " << s.document << ", SEARCHSET_INDEX " << s.searchSet
         << ", BackColor 0x" << std::hex << s.backColor << ", STATE " << std::dec << s.state << ", version 0x"
         << std::hex << s.version << std::dec << "}";
}

void PrintTo(const SearchState& s, std::ostream* out) {
    *out << "{BackColor 0x" << std::hex << s.backColor << std::dec << ", QueryString \""
         << s.queryString.GetString() << "\", ActiveBase \"" << s.activeBase.GetString() << "\", Enabled "
         << s.enabled << ", version 0x" << std::hex << s.version << std::dec << "}";
}
