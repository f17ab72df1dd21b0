#include "framework/core/dispatch_check.h"

#include <map>
#include "framework/core/comptr.h"

VARTYPE AfxResolvedType(ITypeInfo* typeInfo, const TYPEDESC& type) {
    if (type.vt != VT_PTR && type.vt != VT_USERDEFINED) return type.vt;
    const TYPEDESC& target = type.vt == VT_PTR ? *type.lptdesc : type;
    if (target.vt != VT_USERDEFINED) return type.vt == VT_PTR ? VARTYPE(VT_BYREF | target.vt) : target.vt;
    ComPtr<ITypeInfo> referenced;
    TYPEATTR* attr = nullptr;
    if (FAILED(typeInfo->GetRefTypeInfo(target.hreftype, referenced.put())) ||
        FAILED(referenced->GetTypeAttr(&attr)))
        return VT_USERDEFINED;
    VARTYPE resolved = VT_USERDEFINED;
    if (attr->typekind == TKIND_ALIAS)
        resolved = AfxResolvedType(referenced.get(), attr->tdescAlias);
    else if (attr->typekind == TKIND_DISPATCH)
        resolved = VT_DISPATCH;
    else if (attr->typekind == TKIND_INTERFACE)
        resolved = (attr->wTypeFlags & TYPEFLAG_FDUAL) ? VT_DISPATCH : VT_UNKNOWN;
    else if (attr->typekind == TKIND_ENUM)
        resolved = VT_I4;
    referenced->ReleaseTypeAttr(attr);
    return resolved;
}

namespace {

// What the library says of one DISPID.
struct LibraryMember {
    std::string name;
    bool method = false;
    bool readable = false;
    bool writable = false;
    VARTYPE vt = VT_EMPTY;
    std::vector<VARTYPE> params;
};

std::string Narrow(BSTR text) {
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) out += char(*p);
    return out;
}

std::map<DISPID, LibraryMember> ReadMembers(ITypeInfo* typeInfo) {
    std::map<DISPID, LibraryMember> members;
    TYPEATTR* attr = nullptr;
    if (FAILED(typeInfo->GetTypeAttr(&attr))) return members;
    const WORD funcs = attr->cFuncs, vars = attr->cVars;
    typeInfo->ReleaseTypeAttr(attr);
    auto named = [&](MEMBERID id) -> LibraryMember& {
        LibraryMember& member = members[id];
        BSTR name = nullptr;
        if (member.name.empty() &&
            SUCCEEDED(typeInfo->GetDocumentation(id, &name, nullptr, nullptr, nullptr)))
            member.name = Narrow(name);
        SysFreeString(name);
        return member;
    };
    for (WORD i = 0; i < vars; ++i) {
        VARDESC* var = nullptr;
        if (FAILED(typeInfo->GetVarDesc(i, &var))) continue;
        LibraryMember& member = named(var->memid);
        member.readable = true;
        member.writable = !(var->wVarFlags & VARFLAG_FREADONLY);
        member.vt = AfxResolvedType(typeInfo, var->elemdescVar.tdesc);
        typeInfo->ReleaseVarDesc(var);
    }
    for (WORD i = 0; i < funcs; ++i) {
        FUNCDESC* func = nullptr;
        if (FAILED(typeInfo->GetFuncDesc(i, &func))) continue;
        if (func->wFuncFlags & FUNCFLAG_FRESTRICTED) {  // IDispatch's own methods
            typeInfo->ReleaseFuncDesc(func);
            continue;
        }
        LibraryMember& member = named(func->memid);
        if (func->invkind == INVOKE_PROPERTYGET) {
            member.readable = true;
            member.vt = AfxResolvedType(typeInfo, func->elemdescFunc.tdesc);
        } else if (func->invkind == INVOKE_FUNC) {
            member.method = true;
            member.vt = AfxResolvedType(typeInfo, func->elemdescFunc.tdesc);
            if (member.vt == VT_VOID || member.vt == VT_HRESULT) member.vt = VT_EMPTY;
            for (SHORT p = 0; p < func->cParams; ++p)
                member.params.push_back(AfxResolvedType(typeInfo, func->lprgelemdescParam[p].tdesc));
        } else {
            member.writable = true;
            if (func->cParams > 0 && member.vt == VT_EMPTY)
                member.vt = AfxResolvedType(typeInfo, func->lprgelemdescParam[func->cParams - 1].tdesc);
        }
        typeInfo->ReleaseFuncDesc(func);
    }
    return members;
}

std::string Type(VARTYPE vt) { return "VARTYPE " + std::to_string(vt); }

void CompareEntry(const DispatchMapEntry& entry, const LibraryMember& member, std::vector<std::string>& out) {
    const std::string name = entry.lpszName;
    if (member.name != name)
        out.push_back(name + ": the library names DISPID " + std::to_string(entry.dispid) + " " +
                      member.name);
    if (member.method != (entry.kind == DispatchKind::method))
        out.push_back(name + (member.method ? ": a method in the library" : ": a property in the library"));
    if (member.vt != entry.vt)
        out.push_back(name + ": " + Type(entry.vt) + " in the table, " + Type(member.vt) + " in the library");
    if (entry.kind == DispatchKind::method) {
        if (member.params.size() != entry.cParams)
            out.push_back(name + ": " + std::to_string(entry.cParams) + " parameters in the table, " +
                          std::to_string(member.params.size()) + " in the library");
        else
            for (UINT i = 0; i < entry.cParams; ++i)
                if (member.params[i] != entry.pParams[i])
                    out.push_back(name + ": parameter " + std::to_string(i) + " is " +
                                  Type(entry.pParams[i]) + " in the table, " + Type(member.params[i]) +
                                  " in the library");
    } else if (member.writable != (entry.pfnPut != nullptr)) {
        out.push_back(name +
                      (member.writable ? ": writable in the library only" : ": writable in the table only"));
    }
}

}  // namespace

std::vector<std::string> AfxDispatchMapMismatches(const DispatchMap* map, ITypeInfo* dispatchInterface) {
    std::vector<std::string> out;
    std::map<DISPID, LibraryMember> members = ReadMembers(dispatchInterface);
    std::map<DISPID, bool> seen;
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const DispatchMapEntry* entry = map->pEntries; entry->lpszName; ++entry) {
            std::wstring wide(entry->lpszName, entry->lpszName + lstrlenA(entry->lpszName));
            LPOLESTR names[] = {&wide[0]};
            DISPID id = DISPID_UNKNOWN;
            if (FAILED(dispatchInterface->GetIDsOfNames(names, 1, &id)))
                out.push_back(std::string(entry->lpszName) + ": not in the library");
            else if (id != entry->dispid)
                out.push_back(std::string(entry->lpszName) + ": DISPID " + std::to_string(entry->dispid) +
                              " in the table, " + std::to_string(id) + " in the library");
            auto member = members.find(entry->dispid);
            if (member != members.end()) CompareEntry(*entry, member->second, out);
            seen[entry->dispid] = true;
        }
    for (const auto& [id, member] : members)
        if (!seen.count(id)) out.push_back(member.name + ": in the library, not in the table");
    return out;
}
