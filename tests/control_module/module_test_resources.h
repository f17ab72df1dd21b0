// Resource identifiers of the test control module, shared by its resource script and its code.
#pragma once

#define IDS_TEST_GADGET 1
#define IDS_TEST_GADGET_PAGE 2
#define IDB_TEST_GADGET 1
