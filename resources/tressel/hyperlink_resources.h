// Resource identifiers of the Hyperlink control and its property page in TRESSEL.OCX: the form
// template and its link button, the page's template and caption, the type names and the
// toolbox bitmap. The type names, the caption and the bitmap live in the module's own script.
#pragma once

#define IDS_HYPERLINK 1
#define IDS_HYPERLINK_PPG 2
#define IDS_HYPERLINK_PPG_CAPTION 200
#define IDB_HYPERLINK 1

#define IDD_PROPPAGE_HYPERLINK 200
#define IDD_HYPERLINK_FORM 203
#define IDC_LINK_BUTTON 204
