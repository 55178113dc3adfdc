#pragma once
// COM objects for the WebView2 stand-in, built on the C form of the SDK's
// interfaces (CINTERFACE): a vtable is a struct of function pointers laid out
// by WebView2.h itself, so it matches what the program calls. Every slot
// starts as a stub that notes the call and returns E_NOTIMPL; the stand-in
// fills in the methods it implements.
#ifndef CINTERFACE
#define CINTERFACE
#endif
#include <windows.h>
// After windows.h, which they build on:
#include <WebView2.h>
#include <objbase.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Appends one line to the report (LINDRA_WEBVIEW2_STANDIN_REPORT).
void report(const std::string& line);
// "ok what" or "FAIL what".
void check(bool ok, const std::string& what);
// Every call must come from the thread that created the environment.
void onOwnerThread(const char* method);
void setOwnerThread();

template <typename Vtbl>
inline const char* vtblName = "?";

template <typename Vtbl, std::size_t Slot>
HRESULT STDMETHODCALLTYPE unimplemented() {
  report(std::string("note: unimplemented method ") + std::to_string(Slot) + " of " + vtblName<Vtbl> +
         " called");
  return E_NOTIMPL;
}

template <typename Vtbl, std::size_t... Slots>
void fillStubs(Vtbl& vtbl, std::index_sequence<Slots...>) {
  void** slots = reinterpret_cast<void**>(&vtbl);
  ((slots[Slots] = reinterpret_cast<void*>(&unimplemented<Vtbl, Slots>)), ...);
}

// Sets a vtable slot to a function whose first parameter is the object's own
// type (the interface pointer is the object's address).
#define STANDIN_SET(vtbl, method, function) \
  (vtbl).method = reinterpret_cast<decltype((vtbl).method)>(function)

// The objects of the stand-in still alive (checked at exit).
inline std::atomic<int> liveObjects{0};
struct Object;
void noteCreated(Object* object);
void noteDestroyed(Object* object);
// "view, 2 request" and so on: what is still alive.
std::string liveObjectNames();

// Base of every stand-in object: the vtable pointer first, as COM needs.
struct Object {
  const void* lpVtbl = nullptr;
  std::atomic<ULONG> references{1};
  std::vector<IID> iids;
  const char* name = "";
  bool checksApartment = false;  // the runtime's own objects: released while COM runs
  void (*destroy)(Object*) = nullptr;
};

HRESULT STDMETHODCALLTYPE objectQueryInterface(Object* self, REFIID iid, void** out);
ULONG STDMETHODCALLTYPE objectAddRef(Object* self);
ULONG STDMETHODCALLTYPE objectRelease(Object* self);

// A vtable of `Vtbl` with IUnknown filled in and every other slot stubbed.
template <typename Vtbl>
Vtbl makeVtbl(const char* name) {
  vtblName<Vtbl> = name;
  Vtbl vtbl{};
  fillStubs(vtbl, std::make_index_sequence<sizeof(Vtbl) / sizeof(void*)>());
  STANDIN_SET(vtbl, QueryInterface, &objectQueryInterface);
  STANDIN_SET(vtbl, AddRef, &objectAddRef);
  STANDIN_SET(vtbl, Release, &objectRelease);
  return vtbl;
}

template <typename T>
T* create(const void* vtbl, std::vector<IID> iids, const char* name) {
  T* object = new T;
  object->lpVtbl = vtbl;
  object->iids = std::move(iids);
  object->name = name;
  object->destroy = [](Object* gone) { delete static_cast<T*>(gone); };
  ++liveObjects;
  noteCreated(object);
  return object;
}

// IUnknown of any COM pointer, C form.
inline IUnknown* unknown(void* pointer) { return static_cast<IUnknown*>(pointer); }
inline void addRef(void* pointer) {
  if (pointer != nullptr) unknown(pointer)->lpVtbl->AddRef(unknown(pointer));
}
inline void release(void* pointer) {
  if (pointer != nullptr) unknown(pointer)->lpVtbl->Release(unknown(pointer));
}

// A copy the caller frees with CoTaskMemFree.
HRESULT copyOut(const std::wstring& text, LPWSTR* out);

}  // namespace standin
