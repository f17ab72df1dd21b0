// Two exchange routines shaped like the controls' own, over plain state records: a link's
// (three strings, two longs, BackColor as a long exchanged twice in a row, a bool) and a search
// form's (BackColor as a colour without default, two strings, a bool standing for the stock
// exchange). Each routine also notes the exchange's version and whether it was loading.
#pragma once
#include <ostream>
#include "framework/control/propexchange.h"

constexpr DWORD kExchangeVersion = 0x00010000;

struct LinkState {
    CString title, path, query;
    LONG document = 0;
    LONG searchSet = 0;
    LONG backColor = 0;
    BOOL state = FALSE;
    DWORD version = 0;
    BOOL loading = FALSE;

    void Exchange(CPropExchange* pPX);
    PropExchangeRoutine Routine() {
        return [this](CPropExchange* pPX) { Exchange(pPX); };
    }
    static LinkState Defaults();  // what a reset gives
    static LinkState Sample();    // no value its default
};

struct SearchState {
    OLE_COLOR backColor = 0;
    CString queryString, activeBase;
    BOOL enabled = FALSE;
    DWORD version = 0;
    BOOL loading = FALSE;

    void Exchange(CPropExchange* pPX);
    PropExchangeRoutine Routine() {
        return [this](CPropExchange* pPX) { Exchange(pPX); };
    }
    static SearchState Defaults(OLE_COLOR backColor);  // a reset keeps backColor
    static SearchState Sample();
};

// Compared without the loading flag.
bool operator==(const LinkState& a, const LinkState& b);
bool operator==(const SearchState& a, const SearchState& b);
void PrintTo(const LinkState& s, std::ostream* out);
void PrintTo(const SearchState& s, std::ostream* out);
