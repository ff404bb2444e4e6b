/*
 * Gives a window an accessibility object that reports the program's own name, keyboard shortcut
 * and role. AnswerAccessibleObject asks Windows for its standard object for the window's client
 * area, wraps it in TNamedAccessible and hands the wrapper back as an LRESULT through
 * LresultFromObject. The wrapper answers those three questions itself only for the control itself
 * and passes every other call to Windows' object, which it owns. The four entry points are loaded
 * once, on the first call, and that same first call puts the thread into a COM apartment. Any step
 * that fails makes the answer 0.
 */
#include "winui/Accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <new>
#include <string>

namespace winui {

namespace {

// The entry points, from the DLLs loaded at the first question.
struct AccessibilityApi {
  // Typed from the real declarations, so every call through them is checked against the library's
  // signature.
  decltype(&::CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
  decltype(&::LresultFromObject) lresultFromObject = nullptr;
  decltype(&::CoInitializeEx) coInitializeEx = nullptr;
  decltype(&::SysAllocString) sysAllocString = nullptr;
  // True only when all four entry points were found; callers test it before using any of them.
  bool ready = false;
};

// A library that did not load gives a null pointer rather than a call to GetProcAddress; the cast
// through void* turns the returned FARPROC into the wanted pointer type.
template <class Function>
void Load(Function& function, HMODULE module, const char* name) {
  function = module != nullptr
                 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                 : nullptr;
}

// The static is initialised once, on the first call. The libraries are never freed, so the loaded
// pointers stay valid for the rest of the program.
const AccessibilityApi& Api() {
  static const AccessibilityApi api = [] {
    AccessibilityApi loaded;
    HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
    Load(loaded.createStdAccessibleObject, oleacc, "CreateStdAccessibleObject");
    Load(loaded.lresultFromObject, oleacc, "LresultFromObject");
    Load(loaded.coInitializeEx, ole32, "CoInitializeEx");
    Load(loaded.sysAllocString, oleaut32, "SysAllocString");
    loaded.ready = loaded.createStdAccessibleObject && loaded.lresultFromObject &&
                   loaded.coInitializeEx && loaded.sysAllocString;
    // The object is handed over by COM marshalling, which needs this thread
    // in an apartment. The thread stays in it for the rest of the program.
    if (loaded.ready) loaded.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return loaded;
  }();
  return api;
}

// CHILDID_SELF in a VT_I4 variant means the control itself rather than one of its children.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Windows' own object for the control, with the program's name, shortcut
// and role in place of what Windows would derive.
class TNamedAccessible final : public IAccessible {
 public:
  // Takes over the one reference the caller holds on inner, which the destructor releases; the
  // answer's strings and role are copied.
  TNamedAccessible(IAccessible* inner, const TAccessibleAnswer& answer)
      : inner_(inner), name_(answer.name), shortcut_(answer.shortcut), role_(answer.role) {}
  TNamedAccessible(const TNamedAccessible&) = delete;
  TNamedAccessible& operator=(const TNamedAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // Answers for IAccessible and its bases itself, so a client that asks for any of them gets
    // this object, and adds the reference the caller will release.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // Where the control sits and what it holds come from Windows' own object.
    // Nothing else: above all not its IMarshal, which would hand a screen
    // reader in another process Windows' object in place of this one.
    if (iid == __uuidof(IOleWindow) || iid == __uuidof(IEnumVARIANT))
      return inner_->QueryInterface(iid, object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is changed with interlocked operations, so calls from more than one thread cannot
  // lose a change.
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    // After delete only the local count is used, never a member.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // Type information and late-bound calls are all Windows' object's.
    return inner_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    return inner_->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
  }

  // IAccessible: the three answers of the program's own
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // A child's name still comes from Windows; only the control itself gets name_.
    if (!IsSelf(child)) return inner_->get_accName(child, name);
    return Text(name_, name);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (!IsSelf(child)) return inner_->get_accKeyboardShortcut(child, shortcut);
    return Text(shortcut_, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // role_ 0 means no role of the program's own, and Windows' role is given.
    if (!IsSelf(child) || role_ == 0) return inner_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = role_;
    return S_OK;
  }

  // IAccessible: the rest is Windows' own
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    // Each of these is answered by Windows' object unchanged.
    return inner_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return inner_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return inner_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return inner_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return inner_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return inner_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return inner_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return inner_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return inner_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return inner_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return inner_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  // Private, so the object is destroyed only through Release when its count reaches 0.
  ~TNamedAccessible() { inner_->Release(); }

  // An empty text gives S_FALSE with a null BSTR, so no string is allocated for it.
  static HRESULT Text(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = Api().sysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  // Starts at 1: the reference held by the code that made the object.
  LONG references_ = 1;
  IAccessible* inner_;
  std::wstring name_;
  std::wstring shortcut_;
  // 0 when the answer gives no role.
  long role_;
};

}  // namespace

// Returns 0 whenever the entry points are missing, Windows gives no object, or the wrapper cannot
// be allocated.
LRESULT AnswerAccessibleObject(HWND window, WPARAM wParam, const TAccessibleAnswer& answer) {
  const AccessibilityApi& api = Api();
  if (!api.ready) return 0;
  IAccessible* inner = nullptr;
  if (FAILED(api.createStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&inner))) ||
      inner == nullptr)
    return 0;
  // nothrow, so a failed allocation returns 0 here instead of throwing; the inner object is then
  // released so it is not leaked.
  auto* named = new (std::nothrow) TNamedAccessible(inner, answer);
  if (named == nullptr) {
    inner->Release();
    return 0;
  }
  // LresultFromObject takes a reference of its own on the wrapper.
  const LRESULT result = api.lresultFromObject(__uuidof(IAccessible), wParam, named);
  // Drops the creator's reference, so the wrapper lives only as long as the one LresultFromObject
  // holds. If that call failed, this brings the count to 0, which deletes the wrapper and releases
  // Windows' object.
  named->Release();
  return result;
}

}  // namespace winui
