#include "platform/gtk/gobject_ref.h"

#include <gtest/gtest.h>

#include <utility>

namespace lindra::platform {
namespace {

// A plain GObject with one extra reference held by the test, so that its count can be read.
struct Watched {
  GObject* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  ~Watched() { g_object_unref(object); }
  guint count() const { return static_cast<guint>(g_atomic_int_get(&object->ref_count)); }
};

TEST(GObjectRef, EveryReferenceItTakesIsDroppedOnceWhateverHappensToIt) {
  Watched watched;
  {
    auto shared = GObjectRef<GObject>::share(watched.object);
    EXPECT_EQ(watched.count(), 2u);
    GObjectRef<GObject> copy = shared;
    EXPECT_EQ(watched.count(), 3u);
    GObjectRef<GObject> moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from reference holds nothing
    EXPECT_EQ(moved.get(), watched.object);
    EXPECT_EQ(watched.count(), 3u);
    moved = shared;  // the same object again: one reference let go, one taken
    EXPECT_EQ(watched.count(), 3u);
    moved = GObjectRef<GObject>();
    EXPECT_EQ(watched.count(), 2u);
    auto adopted = GObjectRef<GObject>::adopt(G_OBJECT(g_object_ref(watched.object)));
    EXPECT_EQ(watched.count(), 3u);
    adopted.reset();
    adopted.reset();
    EXPECT_EQ(watched.count(), 2u);
  }
  EXPECT_EQ(watched.count(), 1u);
}

}  // namespace
}  // namespace lindra::platform
