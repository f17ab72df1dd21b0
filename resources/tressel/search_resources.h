// Resource identifiers of the Search control and its property page in TRESSEL.OCX: the form's
// template and its children, the page's template and caption, the type names and the toolbox
// bitmap of the module's string table and bitmaps.
#pragma once

#define IDD_SEARCH_PROPPAGE 201
#define IDD_SEARCH_FORM 202

#define IDC_SEARCH_BUTTON 1  // the form's default push button: Enter presses it
#define IDC_SEARCH_QUERY 201
#define IDC_SEARCH_AREA 203

#define IDS_SEARCH_CONTROL 3
#define IDS_SEARCH_PROPPAGE 4
#define IDS_SEARCH_PROPPAGE_CAPTION 201

#define IDB_SEARCH_TOOLBOX 2
