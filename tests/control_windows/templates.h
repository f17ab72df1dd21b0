// Identifiers of the test program's dialog templates and strings.
#pragma once

#define IDD_FORM 100
#define IDD_FORM_EX 101
#define IDD_SYSTEM_FONT 102
#define IDD_WITH_OLE_CONTROL 103
#define IDD_EX_WITH_OLE_CONTROL 104
#define IDD_PAGE 110
#define IDS_PAGE_CAPTION 110

#define IDC_QUERY 201
#define IDC_SEARCH 1
#define IDC_OTHER 2
#define IDC_AREAS 203
#define IDC_PAGE_TEXT 111
