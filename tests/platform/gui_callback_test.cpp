// The guard around calls from the GUI module back into tvRun: an exception is kept, the
// callback reports failure, and the kept exception comes out after the module's call.
#include "platform/gui_callback.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarvo::platform {
namespace {

// Stands for a module function: it calls back until a callback fails.
int CallsBack(int (*callback)(void*), void* context, int times) {
  for (int i = 0; i < times; ++i)
    if (!callback(context)) return 0;
  return 1;
}

TEST(CallbackGuard, KeepsTheFirstExceptionAndThrowsItAfterTheCall) {
  struct TContext {
    TCallbackGuard Guard;
    int Calls = 0;
  } context;
  const auto callback = [](void* c) {
    auto& ctx = *static_cast<TContext*>(c);
    return ctx.Guard.Run([&] {
      if (++ctx.Calls == 2) throw std::runtime_error("second call failed");
    });
  };
  EXPECT_EQ(CallsBack(callback, &context, 5), 0);
  EXPECT_EQ(context.Calls, 2);
  ASSERT_TRUE(context.Guard.HasKept());
  try {
    context.Guard.RethrowKept();
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second call failed");
  }
  EXPECT_FALSE(context.Guard.HasKept());
  EXPECT_NO_THROW(context.Guard.RethrowKept());
  EXPECT_EQ(CallsBack(callback, &context, 1), 1);
}

}  // namespace
}  // namespace tarvo::platform
