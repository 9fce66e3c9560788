#pragma once
// Owning handles for what GLib hands out, so that nothing is freed or unreferenced by hand and an
// early return or an exception releases it too:
//   GText              a string GLib allocated (g_free)
//   GOwned<T, Free>    any pointer with the function that releases it (GBytes, GUri, boxed types)
//   GRef<T>            one reference to a GObject; a copy takes another (g_object_ref/unref)
//   RefPtr<T, Ref, Unref>  the same for reference-counted types with their own functions
//   GErrorOut          a GError* out-parameter that its scope frees
// Header-only over GLib and GObject, without GTK, so the framework and the gateway code share it.
#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace core {

template <auto Free>
struct GDeleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

template <typename T, auto Free>
using GOwned = std::unique_ptr<T, GDeleter<Free>>;

using GText = GOwned<gchar, g_free>;

// One counted reference: adopted from whoever created it (the constructor), or taken anew (retain).
template <typename T, auto Ref, auto Unref>
class RefPtr {
 public:
  RefPtr() = default;
  explicit RefPtr(T* adopted) : p_(adopted) {}
  static RefPtr retain(T* p) {
    if (p) Ref(p);
    return RefPtr(p);
  }
  RefPtr(const RefPtr& other) : p_(other.p_) {
    if (p_) Ref(p_);
  }
  RefPtr(RefPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~RefPtr() { reset(); }

  void reset(T* adopted = nullptr) {
    if (T* old = std::exchange(p_, adopted)) Unref(old);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

template <typename T>
using GRef = RefPtr<T, g_object_ref, g_object_unref>;

// `GErrorOut error; if (!g_call(..., error.out())) log(error.message());`
class GErrorOut {
 public:
  GErrorOut() = default;
  GErrorOut(const GErrorOut&) = delete;
  GErrorOut& operator=(const GErrorOut&) = delete;
  ~GErrorOut() { g_clear_error(&error_); }

  // Clears any earlier error; pass the result as the function's GError** argument.
  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  explicit operator bool() const { return error_ != nullptr; }
  const GError* get() const { return error_; }
  std::string message(const char* otherwise = "unknown error") const {
    return error_ && error_->message ? error_->message : otherwise;
  }

 private:
  GError* error_ = nullptr;
};

}  // namespace core
