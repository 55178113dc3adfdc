// The IUnknown every WebView2 handler and option object of the Windows window
// shares: each interface answers with its own base, IUnknown with the first,
// and the last Release deletes the object.
#include <windows.h>
// After windows.h, which they build on:
#include <gtest/gtest.h>
#include <ole2.h>

#include <stdexcept>

#include "platform/win32/com_handler.h"

namespace lindra::platform::win32 {
namespace {

class Probe final : public ComObject<IPersist, IOleWindow> {
 public:
  explicit Probe(bool& deleted) : ComObject({IID_IPersist, IID_IOleWindow}), deleted_(deleted) {}
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* /*id*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* /*window*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL /*enter*/) override { return E_NOTIMPL; }

 private:
  ~Probe() override { deleted_ = true; }
  bool& deleted_;
};

TEST(ComObject, AnswersEachInterfaceWithItsOwnBaseAndDeletesItselfAtTheLastRelease) {
  bool deleted = false;
  auto* probe = new Probe(deleted);
  void* const persist = static_cast<IPersist*>(probe);
  void* const window = static_cast<IOleWindow*>(probe);
  ASSERT_NE(persist, window);

  struct Case {
    const char* name;
    IID iid;
    HRESULT result;
    void* object;
  };
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, S_OK, persist},
      {"IPersist", IID_IPersist, S_OK, persist},
      {"IOleWindow", IID_IOleWindow, S_OK, window},
      {"IDispatch", IID_IDispatch, E_NOINTERFACE, nullptr},
  };
  ULONG held = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(probe->QueryInterface(c.iid, &object), c.result);
    EXPECT_EQ(object, c.object);
    if (c.result == S_OK) ++held;
  }
  EXPECT_EQ(probe->QueryInterface(IID_IPersist, nullptr), E_POINTER);

  EXPECT_EQ(probe->AddRef(), held + 1);
  for (ULONG left = held + 1; left > 1; --left) EXPECT_EQ(probe->Release(), left - 1);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(probe->Release(), 0U);
  EXPECT_TRUE(deleted);
}

// A handler interface of the shape the web view's handlers have.
struct ICallback : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(int value) = 0;
};
const IID kCallbackIid = {0x6c1b2a4e, 0x31d0, 0x4f7e, {0x9a, 0x52, 0x0e, 0x11, 0x7c, 0x3d, 0x8b, 0x21}};

TEST(Handler, KeepsExceptionsFromCrossingIntoTheCaller) {
  ICallback* answers = makeHandler<ICallback, int>(kCallbackIid, [](int value) {
    if (value == 1) throw std::runtime_error("broken");
    if (value == 2) throw 42;
    return value == 0 ? S_OK : S_FALSE;
  });
  EXPECT_EQ(answers->Invoke(0), S_OK);
  EXPECT_EQ(answers->Invoke(3), S_FALSE);
  EXPECT_EQ(answers->Invoke(1), E_UNEXPECTED);
  EXPECT_EQ(answers->Invoke(2), E_UNEXPECTED);
  EXPECT_EQ(answers->Release(), 0U);
}

}  // namespace
}  // namespace lindra::platform::win32
