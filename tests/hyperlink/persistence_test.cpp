// The control's properties as a container sees them: their names and DISPIDs, the defaults of a
// page that sets none, the stream that carries BackColor twice, and puts that are only stored.
#include <gtest/gtest.h>

#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "case_name.h"
#include "hresult_text.h"
#include "hyperlink_host.h"

using support::Hr;

namespace hyperlink_test {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes StreamBytes(IStream* stream) {
    HGLOBAL memory = nullptr;
    GetHGlobalFromStream(stream, &memory);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    const auto* begin = static_cast<const unsigned char*>(GlobalLock(memory));
    Bytes bytes(begin, begin + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return bytes;
}

ComPtr<IStream> StreamOf(const Bytes& bytes) {
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
    const LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

void AppendLong(Bytes& bytes, unsigned long value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((value >> shift) & 0xFF);
}

void AppendText(Bytes& bytes, const char* text) {
    AppendLong(bytes, static_cast<unsigned long>(std::strlen(text)));
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

std::string Text(const Variant& value) {
    if (V_VT(value.get()) != VT_BSTR) return "<not a string>";
    char narrow[256] = {};
    WideCharToMultiByte(CP_ACP, 0, V_BSTR(value.get()), -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

struct PropertyCase {
    const char* name;
    DISPID dispid;
    VARTYPE type;
    const char* defaultText;  // strings
    long defaultValue;        // numbers and booleans
};

class Properties : public HyperlinkTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(Properties, AnswersItsNameAndDefaultsWhenThePageSetsNothing) {
    const PropertyCase& c = GetParam();
    Load({});
    ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(object_.get(), IID_IDispatch);
    ASSERT_TRUE(dispatch);
    std::wstring wide(c.name, c.name + std::strlen(c.name));
    LPOLESTR names[] = {wide.data()};
    DISPID dispid = 0x12345;
    ASSERT_EQ(Hr(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid)), Hr(S_OK));
    EXPECT_EQ(dispid, c.dispid);

    Variant value;
    ASSERT_EQ(Hr(Get(c.dispid, value)), Hr(S_OK));
    ASSERT_EQ(V_VT(value.get()), c.type);
    switch (c.type) {
    case VT_BSTR: EXPECT_EQ(Text(value), c.defaultText); break;
    case VT_I4: EXPECT_EQ(V_I4(value.get()), c.defaultValue); break;
    case VT_UI4: EXPECT_EQ(long(V_UI4(value.get())), c.defaultValue); break;
    case VT_BOOL: EXPECT_EQ(V_BOOL(value.get()), c.defaultValue); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Hyperlink, Properties,
                         ::testing::Values(PropertyCase{"Title", 1, VT_BSTR, "Undefined", 0},
                                           PropertyCase{"Path", 2, VT_BSTR, "Undefined", 0},
                                           PropertyCase{"HSEARCHDOCUMENT", 3, VT_I4, nullptr, -1},
                                           PropertyCase{"Query", 4, VT_BSTR, "", 0},
                                           PropertyCase{"CurrentSSet", 5, VT_I4, nullptr, 0},
                                           PropertyCase{"fSTATE", 6, VT_BOOL, nullptr, VARIANT_FALSE},
                                           PropertyCase{"BackColor", DISPID_BACKCOLOR, VT_UI4, nullptr,
                                                        0xFFFFFF}),
                         support::CaseName());

TEST_F(HyperlinkTest, SavingWritesEveryPropertyInItsOrderWithBackColorTwice) {
    Load({{L"Title", L"T"},
          {L"Path", L"P"},
          {L"Query", L"abc"},
          {L"HSEARCHDOCUMENT", L"7"},
          {L"SEARCHSET_INDEX", L"3"},
          {L"BackColor", L"1193046"},
          {L"STATE", L"-1"}});
    ComPtr<IStream> stream = SavedStream();
    ASSERT_TRUE(stream);

    const SIZEL extent = Extent();
    Bytes expected;
    AppendLong(expected, 0x00010000);
    AppendLong(expected, extent.cx);
    AppendLong(expected, extent.cy);
    AppendText(expected, "T");
    AppendText(expected, "P");
    AppendText(expected, "abc");
    AppendLong(expected, 7);
    AppendLong(expected, 3);
    AppendLong(expected, 0x123456);
    AppendLong(expected, 0x123456);
    expected.insert(expected.end(), {0xFF, 0xFF});
    EXPECT_EQ(StreamBytes(stream.get()), expected);
}

TEST_F(HyperlinkTest, LoadingReadsBackColorTwiceAndKeepsTheSecond) {
    Bytes saved;
    AppendLong(saved, 0x00010000);
    AppendLong(saved, 0);
    AppendLong(saved, 0);
    AppendText(saved, "Report");
    AppendText(saved, "C:\\docs\\report.txt");
    AppendText(saved, "abc");
    AppendLong(saved, 9);
    AppendLong(saved, 2);
    AppendLong(saved, 0xABCDEF);
    AppendLong(saved, 0x000000);
    saved.insert(saved.end(), {0xFF, 0xFF});
    ASSERT_EQ(Hr(fixtures::CreateControl(kHyperlinkClsid, IID_IOleObject, object_.put_void())), Hr(S_OK));
    ComPtr<IPersistStreamInit> persist = QueryAs<IPersistStreamInit>(object_.get(), IID_IPersistStreamInit);
    ASSERT_TRUE(persist);
    ASSERT_EQ(Hr(persist->Load(StreamOf(saved).get())), Hr(S_OK));

    Variant value;
    ASSERT_EQ(Hr(Get(DISPID_BACKCOLOR, value)), Hr(S_OK));
    EXPECT_EQ(V_UI4(value.get()), 0u);
    ASSERT_EQ(Hr(Get(6, value)), Hr(S_OK));
    EXPECT_EQ(V_BOOL(value.get()), VARIANT_TRUE) << "STATE follows the second BackColor";
    ASSERT_EQ(Hr(Get(3, value)), Hr(S_OK));
    EXPECT_EQ(V_I4(value.get()), 9);
    ASSERT_EQ(Hr(Get(5, value)), Hr(S_OK));
    EXPECT_EQ(V_I4(value.get()), 2);
    ASSERT_EQ(Hr(Get(2, value)), Hr(S_OK));
    EXPECT_EQ(Text(value), "C:\\docs\\report.txt");

    // What it loaded it saves again, byte for byte.
    ComPtr<IStream> again;
    ASSERT_EQ(Hr(CreateStreamOnHGlobal(nullptr, TRUE, again.put())), Hr(S_OK));
    ASSERT_EQ(Hr(persist->Save(again.get(), TRUE)), Hr(S_OK));
    Bytes resaved = StreamBytes(again.get());
    ASSERT_EQ(resaved.size(), saved.size());
    EXPECT_TRUE(std::equal(saved.begin() + 12, saved.end() - 6 - 4, resaved.begin() + 12));
    EXPECT_EQ(Bytes(resaved.end() - 10, resaved.end()),
              (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}))
        << "both BackColors are the one loaded last";
}

TEST_F(HyperlinkTest, ATitlePutThroughDispatchIsStoredWithoutResizingTheControl) {
    Load({{L"Title", L"Report"}, {L"HSEARCHDOCUMENT", L"7"}});
    Activate();
    const SIZEL before = Extent();
    RECT buttonBefore = {};
    GetWindowRect(LinkButton(), &buttonBefore);
    ASSERT_EQ(Hr(Put(1, Variant::Text(L"A much longer title than before"))), Hr(S_OK));
    PumpMessages();

    Variant value;
    ASSERT_EQ(Hr(Get(1, value)), Hr(S_OK));
    EXPECT_EQ(Text(value), "A much longer title than before");
    EXPECT_EQ(Extent().cx, before.cx);
    EXPECT_EQ(Extent().cy, before.cy);
    RECT buttonAfter = {};
    GetWindowRect(LinkButton(), &buttonAfter);
    EXPECT_TRUE(EqualRect(&buttonBefore, &buttonAfter));
}

}  // namespace
}  // namespace hyperlink_test
