// Resource identifiers of TRESSEL.OCX's own script (tressel.rc): the type names of its four
// classes and the captions of its two property pages in the string table, the toolbox bitmaps
// of the two controls, and the pointing hand of the link button's window class. Plain macros,
// so that resource scripts and sources share them.
#pragma once

#define IDS_HYPERLINK 1
#define IDS_HYPERLINK_PPG 2
#define IDS_SEARCH_CONTROL 3
#define IDS_SEARCH_PROPPAGE 4
#define IDS_HYPERLINK_PPG_CAPTION 200
#define IDS_SEARCH_PROPPAGE_CAPTION 201

#define IDB_HYPERLINK 1
#define IDB_SEARCH_TOOLBOX 2

#define IDC_POINTING_HAND 201
