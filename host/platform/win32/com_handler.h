#pragma once
// One COM object for each WebView2 completion or event handler: a reference
// count and an Invoke that forwards to a function.
#include <windows.h>

#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>

namespace lindra::platform::win32 {

template <typename Interface, typename... Args>
class Handler final : public Interface {
 public:
  Handler(REFIID iid, std::function<HRESULT(Args...)> invoke) : iid_(iid), invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return invoke_(args...); }

 private:
  ~Handler() = default;
  IID iid_;
  std::function<HRESULT(Args...)> invoke_;
  std::atomic<ULONG> references_{1};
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
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace lindra::platform::win32
