#pragma once
// COM objects written without WRL (which MinGW lacks): the reference count
// and QueryInterface that every object needs, and one object for each
// WebView2 completion or event handler, whose Invoke forwards to a function.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace lindra::platform::win32 {

// Implements IUnknown for an object that implements Interfaces...; iids
// names them in the same order. A new object holds one reference and
// deletes itself when the last one is released.
template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  explicit ComObject(std::array<IID, sizeof...(Interfaces)> iids) : iids_(iids) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // The first interface also answers for IUnknown.
    void* const interfaces[] = {static_cast<Interfaces*>(this)...};
    *object = IsEqualIID(iid, IID_IUnknown) ? interfaces[0] : nullptr;
    for (std::size_t i = 0; i < iids_.size() && *object == nullptr; ++i) {
      if (IsEqualIID(iid, iids_[i])) *object = interfaces[i];
    }
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  std::array<IID, sizeof...(Interfaces)> iids_;
  std::atomic<ULONG> references_{1};
};

template <typename Interface, typename... Args>
class Handler final : public ComObject<Interface> {
 public:
  Handler(REFIID iid, std::function<HRESULT(Args...)> invoke)
      : ComObject<Interface>({iid}), invoke_(std::move(invoke)) {}
  // No C++ exception may unwind into the web view's code: it becomes a
  // failure HRESULT there.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return invoke_(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  ~Handler() override = default;
  std::function<HRESULT(Args...)> invoke_;
};

// A new handler holding one reference, for the call that takes it over
// (callers Release it after passing it on).
template <typename Interface, typename... Args>
Interface* makeHandler(REFIID iid, std::type_identity_t<std::function<HRESULT(Args...)>> invoke) {
  return new Handler<Interface, Args...>(iid, std::move(invoke));
}

// Holds one reference to a COM object and releases it.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }
  void reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }
  // Takes over one reference the caller already holds.
  void attach(T* pointer) {
    reset();
    pointer_ = pointer;
  }
  // Keeps a reference of its own.
  void share(T* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    attach(pointer);
  }
  T** out() {
    reset();
    return &pointer_;
  }
  T* get() const { return pointer_; }
  // The object's interface `iid` into `other`; false when it has none.
  template <typename U>
  bool query(REFIID iid, ComPtr<U>& other) const {
    return pointer_ != nullptr &&
           SUCCEEDED(pointer_->QueryInterface(iid, reinterpret_cast<void**>(other.out()))) && other;
  }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace lindra::platform::win32
