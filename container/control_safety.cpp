#include "container/control_safety.h"

#include <comcat.h>
#include <objsafe.h>
#include <ocidl.h>

#include <array>

#include "container/stage_clock.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"

namespace {

bool AskCategories(REFCLSID clsid) {
    ComPtr<ICatInformation> categories;
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICatInformation, categories.put_void())))
        return false;
    CATID implemented = CATID_SafeForInitializing;
    return categories->IsClassOfCategories(clsid, 1, &implemented, 0, nullptr) == S_OK;
}

// The answers of this process, kept while nothing under the classes' registry key changes: a
// watch on the key's tree signals any change, and the next question forgets them all. The last
// few classes are kept in place, so that a question never allocates. Like the rest of the
// container it is used from the browser's one thread, so nothing is locked.
class SafetyAnswers {
public:
    bool IsMarked(REFCLSID clsid) {
        if (!Watching()) return AskCategories(clsid);
        for (size_t i = 0; i < m_known; ++i)
            if (IsEqualCLSID(m_answers[i].clsid, clsid)) return m_answers[i].marked;
        const bool marked = AskCategories(clsid);
        m_answers[m_next] = {clsid, marked};
        m_next = (m_next + 1) % m_answers.size();
        if (m_known < m_answers.size()) ++m_known;
        return marked;
    }

private:
    // True while the watch holds; a change, or a watch that cannot be set, keeps nothing.
    bool Watching() {
        if (m_bArmed && WaitForSingleObject(m_changed.get(), 0) == WAIT_TIMEOUT) return true;
        m_known = m_next = 0;
        m_bArmed = Arm();
        return m_bArmed;
    }
    bool Arm() {
        if (!m_classes &&
            RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_NOTIFY, m_classes.put()) != ERROR_SUCCESS)
            return false;
        if (!m_changed) m_changed.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        return m_changed && RegNotifyChangeKeyValue(m_classes.get(), TRUE,
                                                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                                    m_changed.get(), TRUE) == ERROR_SUCCESS;
    }

    RegistryKey m_classes;
    KernelHandle m_changed;  // auto-reset: signalled once per change seen
    bool m_bArmed = false;
    struct Answer {
        CLSID clsid;
        bool marked;
    };
    std::array<Answer, 8> m_answers{};
    size_t m_known = 0;  // answers held, from the start of the array
    size_t m_next = 0;   // the one replaced next
};

}  // namespace

bool IsMarkedSafeForInitializing(REFCLSID clsid) {
    StageTimer timed(Stage::safetyCheck);
    static SafetyAnswers answers;
    return answers.IsMarked(clsid);
}

DWORD InProcessContexts(DWORD contexts) {
    // The system's default handler starts the class's server only when the object is run.
    return contexts & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER);
}

bool AcceptsUntrustedData(IUnknown* control) {
    auto safety = QueryAs<IObjectSafety>(control, IID_IObjectSafety);
    return safety &&
           safety->SetInterfaceSafetyOptions(IID_IPersistPropertyBag, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                             INTERFACESAFE_FOR_UNTRUSTED_DATA) == S_OK;
}
