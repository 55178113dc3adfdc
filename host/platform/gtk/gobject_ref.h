#pragma once
// Holds one reference to a GObject and drops it when it goes, as ComPtr does
// for COM objects on Windows: no g_object_ref without its g_object_unref.
#include <glib-object.h>

#include <utility>

namespace lindra::platform {

template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller holds (one a *_new function gave).
  static GObjectRef adopt(T* object) {
    GObjectRef ref;
    ref.object_ = object;
    return ref;
  }
  // Takes a reference of its own.
  static GObjectRef share(T* object) {
    if (object != nullptr) g_object_ref(object);
    return adopt(object);
  }

  GObjectRef(const GObjectRef& other) : GObjectRef(share(other.object_)) {}
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectRef() { reset(); }

  void reset() {
    if (object_ != nullptr) g_object_unref(object_);
    object_ = nullptr;
  }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace lindra::platform
