// The test form in Wine's own control host, and the module's registration as it writes and
// removes it.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "form_host.h"
#include "atl_host.h"
#include "classes_key.h"
#include "hresult_text.h"

using support::ClassesValue;
using support::Hr;
using support::KeyExists;

namespace form_test {
namespace {

using fixtures::AtlHost;

// The form's edit line somewhere below a window.
HWND FindQuery(HWND top) {
    // Searches depth first: each child is tested, then its own subtree, before the next sibling.
    // Null means that no window below top matched.
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == IDC_TEST_QUERY) {
            // The id alone could belong to some other window on the way down, so the class must be
            // Edit too. A class name longer than 15 characters is cut to fit, which cannot turn it
            // into a match.
            char className[16] = {};
            GetClassNameA(child, className, sizeof className);
            if (lstrcmpiA(className, "Edit") == 0) return child;
        }
        if (HWND found = FindQuery(child)) return found;
    }
    return nullptr;
}

struct AtlCase {
    const char* name;
    const CLSID* clsid;
};

class AtlHosting : public FormTest, public ::testing::WithParamInterface<AtlCase> {};

TEST_P(AtlHosting, HostsTheFormWhoseKeysWorkWithoutPreTranslationAndReleasesIt) {
    AtlHost atl;
    ASSERT_TRUE(atl.ready());
    // Taken before the control exists, since these counts only grow; liveControls can be compared
    // with plain numbers.
    const LONG updates = record().initialUpdates, commands = record().commands;
    OwnedWindow hostWindow = atl.Host(*GetParam().clsid, host_.get(), kPosition);
    ASSERT_TRUE(hostWindow);
    PumpMessages();
    ASSERT_EQ(record().liveControls, 1);
    EXPECT_EQ(record().initialUpdates, updates + 1);
    HWND query = FindQuery(hostWindow.get());
    ASSERT_NE(query, nullptr) << "the form is active in place in atl's window";
    // The edit is a direct child of the form, so its parent is the form's window whatever windows
    // the host puts around it.
    HWND form = GetParent(query);
    EXPECT_TRUE(IsWindowVisible(form));

    SetFocus(query);
    // Posted rather than sent, so that both keys go through the message loop. Return must click
    // the default button without moving the focus; Tab then moves it from the edit to that same
    // button. One command with id 1 and the focus on Search show that both were handled.
    PostMessageA(query, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(query, WM_KEYDOWN, VK_TAB, 1);
    PumpMessages();
    EXPECT_EQ(record().commands, commands + 1);
    EXPECT_EQ(record().lastCommand, UINT(IDC_TEST_SEARCH));
    EXPECT_EQ(GetFocus(), GetDlgItem(form, IDC_TEST_SEARCH));

    // Destroying the host window must be enough to release the control; the test holds no
    // reference to it and never calls Release.
    hostWindow.reset();
    PumpMessages();
    EXPECT_EQ(record().liveControls, 0);
    EXPECT_FALSE(IsWindow(form));
}

INSTANTIATE_TEST_SUITE_P(Forms, AtlHosting,
                         ::testing::Values(AtlCase{"Fixed", &kFixedClsid}, AtlCase{"Sizable", &kSizableClsid},
                                           AtlCase{"Reflected", &kReflectedClsid}),
                         support::CaseName());

struct AtlWrapCase {
    const char* name;
    int from;  // the child with the focus
    bool shift;
    int to;  // the child with the focus after
};

class AtlWrap : public FormTest, public ::testing::WithParamInterface<AtlWrapCase> {};

// Wine's atl host takes no key through its control site: the form, the only tab stop of atl's
// window, wraps the focus round at its edges as it always did.
TEST_P(AtlWrap, TabAtTheFormsEdgeWrapsRoundInAContainerThatTakesNoKey) {
    const AtlWrapCase& c = GetParam();
    AtlHost atl;
    ASSERT_TRUE(atl.ready());
    OwnedWindow hostWindow = atl.Host(kSizableClsid, host_.get(), kPosition);
    ASSERT_TRUE(hostWindow);
    PumpMessages();
    HWND query = FindQuery(hostWindow.get());
    ASSERT_NE(query, nullptr);
    HWND form = GetParent(query);
    HWND from = GetDlgItem(form, c.from);
    SetFocus(from);
    ASSERT_EQ(GetFocus(), from);
    {
        // Shift counts as held only inside this block, so the pump must run before it ends; the
        // focus is checked after the key is up again.
        HeldKeys keys(c.shift ? std::vector<int>{VK_SHIFT} : std::vector<int>{});
        // The low word is the repeat count 1 and 0x0F is Tab's scan code. The key-up adds the two
        // top bits, 0xC0000000, for a key that was down and is being released.
        PostMessageA(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
        PostMessageA(from, WM_KEYUP, VK_TAB, LPARAM(0xC00F0001));
        PumpMessages();
    }
    // The host's own button is a tab stop too, but the focus must come back into the form instead
    // of reaching it.
    EXPECT_EQ(GetFocus(), GetDlgItem(form, c.to));
    hostWindow.reset();
    PumpMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AtlWrap,
    ::testing::Values(AtlWrapCase{"TabOnTheLastButton", IDC_TEST_OTHER, false, IDC_TEST_QUERY},
                      AtlWrapCase{"ShiftTabOnTheEdit", IDC_TEST_QUERY, true, IDC_TEST_OTHER}),
    support::CaseName());

std::string Text(const CLSID& clsid) {
    // A GUID in braces takes 38 characters and a null, so 40 is enough: kFixedClsid gives
    // {4A1B2C01-6E21-4F0A-9B3C-5D7E8F901234}. The length -1 makes the conversion copy the null as
    // well.
    wchar_t wide[40] = {};
    StringFromGUID2(clsid, wide, 40);
    char narrow[40] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

struct ClassCase {
    const char* name;
    const CLSID* clsid;
    const char* progID;
    // Must equal the module's string resource for the class, which is where the registered name
    // comes from.
    const char* typeName;
};

class Registration : public FormTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(Registration, TheModuleWritesItsControlClassesAndRemovesThem) {
    const ClassCase& c = GetParam();
    const std::string key = "CLSID\\" + Text(*c.clsid);
    EXPECT_EQ(ClassesValue(key), c.typeName);
    char modulePath[MAX_PATH] = {};
    // The expected path is asked of the loaded module itself, so it does not depend on how
    // ModulePath put the name together.
    GetModuleFileNameA(GetModuleHandleA(kModuleFile), modulePath, MAX_PATH);
    EXPECT_EQ(ClassesValue(key + "\\InprocServer32"), modulePath);
    EXPECT_EQ(ClassesValue(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ClassesValue(key + "\\ProgID"), c.progID);
    EXPECT_TRUE(KeyExists(key + "\\Control"));
    // Stored as decimal text: the five flags add up to 0x20191, so the value reads 131473.
    EXPECT_EQ(ClassesValue(key + "\\MiscStatus\\1"), std::to_string(kMiscStatus));
    EXPECT_EQ(ClassesValue(key + "\\TypeLib"), Text(kLibid));
    EXPECT_EQ(ClassesValue(std::string(c.progID) + "\\CLSID"), Text(*c.clsid));

    // Removes the keys but leaves the module loaded, so TearDown can still call its exports. The
    // fixture unregisters once more when it is destroyed and ignores that result.
    ASSERT_EQ(Hr(registration_.Call("DllUnregisterServer")), Hr(S_OK));
    EXPECT_FALSE(KeyExists(key));
    EXPECT_FALSE(KeyExists(c.progID));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, Registration,
    ::testing::Values(ClassCase{"Fixed", &kFixedClsid, kFixedProgId, "Fixed Form Test Control"},
                      ClassCase{"Sizable", &kSizableClsid, kSizableProgId, "Sizable Form Test Control"},
                      ClassCase{"Reflected", &kReflectedClsid, kReflectedProgId,
                                "Reflected Form Test Control"}),
    support::CaseName());

}  // namespace
}  // namespace form_test
