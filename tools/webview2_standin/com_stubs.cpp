/*
 * Implements reference counting, interface lookup and string return for COM objects that share one
 * Object layout, and reports how they are used as "ok" or "FAIL" lines. setOwnerThread fixes the
 * expected thread, and QueryInterface reports calls from another one. The list of live objects is
 * kept through noteCreated and noteDestroyed, so liveObjectNames can tell what has not been
 * released.
 */
#include "com_stubs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace standin {
namespace {

std::mutex reportLock;
std::vector<Object*> live;
DWORD ownerThread = 0;

}  // namespace

void report(const std::string& line) {
  // Held through open, write and close, so lines from several threads do not mix. Without a usable
  // report file the line goes to stderr.
  const std::lock_guard<std::mutex> hold(reportLock);
  const char* path = std::getenv("LINDRA_WEBVIEW2_STANDIN_REPORT");
  FILE* file = path != nullptr ? std::fopen(path, "ab") : nullptr;
  FILE* out = file != nullptr ? file : stderr;
  std::fprintf(out, "%s\n", line.c_str());
  if (file != nullptr) std::fclose(file);
}

void check(bool ok, const std::string& what) { report((ok ? "ok " : "FAIL ") + what); }

void setOwnerThread() {
  // The first call wins; 0 stands for no owner yet, and onOwnerThread then reports nothing.
  if (ownerThread == 0) ownerThread = ::GetCurrentThreadId();
}

void onOwnerThread(const char* method) {
  if (ownerThread != 0 && ::GetCurrentThreadId() != ownerThread) {
    report(std::string("FAIL ") + method + " was called on a thread other than the environment's");
  }
}

HRESULT STDMETHODCALLTYPE objectQueryInterface(Object* self, REFIID iid, void** out) {
  onOwnerThread("QueryInterface");
  if (out == nullptr) return E_POINTER;
  bool known = IsEqualIID(iid, IID_IUnknown);
  for (const IID& own : self->iids) known = known || IsEqualIID(iid, own);
  if (!known) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ++self->references;
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE objectAddRef(Object* self) { return ++self->references; }

ULONG STDMETHODCALLTYPE objectRelease(Object* self) {
  const ULONG left = --self->references;
  if (left != 0) return left;
  if (self->checksApartment) {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (::CoGetApartmentType(&type, &qualifier) == CO_E_NOTINITIALIZED) {
      report(std::string("FAIL the ") + self->name + " was released after COM was uninitialised");
    }
  }
  --liveObjects;
  // The object leaves the list before it is destroyed, so live keeps no pointer to freed memory.
  noteDestroyed(self);
  self->destroy(self);
  return 0;
}

void noteCreated(Object* object) { live.push_back(object); }

void noteDestroyed(Object* object) { std::erase(live, object); }

std::string liveObjectNames() {
  std::string names;
  for (Object* object : live) {
    names += names.empty() ? "" : ", ";
    names += std::string(object->name) + " (" + std::to_string(object->references.load()) + ")";
  }
  return names;
}

HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The extra character is the terminating null, which c_str() supplies to the copy. The caller
  // owns the result and frees it with CoTaskMemFree.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

}  // namespace standin
