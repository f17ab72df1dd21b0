// Run-time classes, strings, exceptions and module state.
#include <gtest/gtest.h>

#include "framework/framework.h"

namespace {

// CreateObject returns a plain CObject pointer that the caller owns and deletes. IsKindOf follows
// the base classes upward, so CWnd and CCmdTarget match while CView, on another branch, does not.
TEST(FrameworkRuntimeClass, DynamicCreationMakesObjectsOfTheNamedClass) {
    CObject* made = RUNTIME_CLASS(CFrameWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CView)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CFrameWnd");
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr) << "not dynamically creatable";
}

TEST(FrameworkAnsiString, ConvertsWithTheAnsiCodePage) {
    // "Поиск" in code page 1251, the prefix's ANSI code page.
    const wchar_t wide[] = {0x041F, 0x043E, 0x0438, 0x0441, 0x043A, 0};
    CString text(wide);
    // The expected bytes hold just for this code page, so a different one stops the test here.
    // Each of the five letters becomes one byte, such as 0x041F becoming 0xCF.
    ASSERT_EQ(GetACP(), 1251u);
    EXPECT_STREQ(text, "\xCF\xEE\xE8\xF1\xEA");
    EXPECT_EQ(text.ToWide(), std::wstring(wide));
    BSTR bstr = text.AllocSysString();
    EXPECT_EQ(SysStringLen(bstr), 5u);
    EXPECT_EQ(std::wstring(bstr), std::wstring(wide));
    SysFreeString(bstr);
    // The cast selects the wide constructor, which must take null as an empty string.
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

TEST(FrameworkAnsiString, TakesWideTextInPlaceWithTheCodePagesDefaultForMissingCharacters) {
    CString text("before");
    EXPECT_TRUE(text.SetWide(L"\x041F\x043E"));
    EXPECT_STREQ(text, "\xCF\xEE");
    EXPECT_TRUE(text.SetWide(L"a\x4E2D"));
    EXPECT_STREQ(text, "a?") << "a character outside code page 1251";
    EXPECT_TRUE(text.SetWide(L""));
    EXPECT_TRUE(text.IsEmpty());
    text = "kept";
    EXPECT_TRUE(text.SetWide(nullptr));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(FrameworkAnsiString, StrictWideningFillsTheCallersBufferWhenTheTextFits) {
    ASSERT_EQ(GetACP(), 1251u);
    wchar_t buffer[8];
    ASSERT_TRUE(CString::WidenStrict("\xCF\xEE\xE8\xF1\xEA", buffer, 8));
    EXPECT_STREQ(buffer, L"\x041F\x043E\x0438\x0441\x043A");
    ASSERT_TRUE(CString::WidenStrict("", buffer, 8));
    EXPECT_STREQ(buffer, L"");
    ASSERT_TRUE(CString::WidenStrict("seven c", buffer, 8)) << "seven units and the terminator fit";
    EXPECT_STREQ(buffer, L"seven c");
    EXPECT_FALSE(CString::WidenStrict("eight ch", buffer, 8)) << "no room for the terminator";
    ASSERT_TRUE(CString::WidenStrict("ab\0cd", buffer, 8));
    EXPECT_STREQ(buffer, L"ab") << "the text ends at its terminator";
    // Wine's code page 1251 maps its gap at 0x98 to U+0098, where Windows leaves the byte
    // undefined and refuses the text: this case fails once Wine's table matches.
    ASSERT_TRUE(CString::WidenStrict("ab\x98", buffer, 8));
    EXPECT_STREQ(buffer, L"ab\x0098");
}

TEST(FrameworkAnsiString, EditsFormatsAndComparesAsBytes) {
    CString text("Form");
    text += " Control";
    EXPECT_EQ(text, "Form Control");
    EXPECT_EQ(text.GetLength(), 12);
    // Z is 0x5A, or 90, and 0xE0 is 224. Read as signed chars, 0xE0 would be -32 and sort first.
    EXPECT_LT(CString("Z").Compare("\xE0"), 0) << "bytes compare unsigned";
    EXPECT_NE(CString("UserMode"), "usermode");
    CString formatted;
    formatted.Format("%s %d", "Item", 3);
    EXPECT_EQ(formatted, "Item 3");
    CString buffer;
    // The API writes straight into the lent buffer, so ReleaseBuffer must follow to set the length
    // from the terminator.
    GetWindowsDirectoryA(buffer.GetBuffer(MAX_PATH), MAX_PATH);
    buffer.ReleaseBuffer();
    EXPECT_GT(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetLength(), int(strlen(buffer)));
}

TEST(FrameworkExceptions, CarryTheirStatusToComBoundaries) {
    struct Case {
        void (*thrower)();
        SCODE expected;
    };
    // Lambdas without captures convert to the plain function pointers held in the table.
    const Case cases[] = {
        {[] { AfxThrowOleException(E_NOINTERFACE); }, E_NOINTERFACE},
        {[] { AfxThrowMemoryException(); }, E_OUTOFMEMORY},
        {[] { throw CException(); }, E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        try {
            c.thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (const CException& e) {
            // The exception is caught by its base class, so Process has to find the status from
            // the object's real type. A bare CException gives E_UNEXPECTED.
            EXPECT_EQ(COleException::Process(e), c.expected) << std::hex << c.expected;
        }
    }
}

TEST(FrameworkModuleState, LocksDecideWhetherTheModuleCanUnload) {
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleLockApp();
    // Locks are counted: two locks and one unlock leave one, which still blocks unloading. The
    // last unlock restores the state the test began with.
    AfxOleLockApp();
    AfxOleUnlockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleA(nullptr)) << "the program holding the framework";
    ASSERT_NE(AfxGetApp(), nullptr);
    EXPECT_STREQ(AfxGetApp()->m_pszAppName, "framework_tests") << "named after its module";
    EXPECT_EQ(AfxGetApp()->m_hInstance, AfxGetInstanceHandle());
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

}  // namespace
