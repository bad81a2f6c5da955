/*
 * Tests each way the message loop can end, and the order in which the queue hands out messages.
 */
#include "console/message_thread.h"

#include <gtest/gtest.h>

namespace quillet::console {
namespace {

TEST(MessageThreadTest, RunsUntilTheEndMessageIsDispatched) {
  MessageThread thread;
  thread.Start();
  thread.PostMessage(kUserMessage);
  thread.PostMessage(kUserMessage + 7, 1, 2);
  thread.PostMessage(kEndMessage);
  thread.PostMessage(kUserMessage);  // after the end: never dispatched
  thread.Join();
  // The count is two user messages plus the end message.
  EXPECT_EQ(thread.DispatchedCount(), 3);
}

TEST(MessageThreadTest, EndsOnQuit) {
  MessageThread thread;
  thread.Start();
  thread.PostMessage(kQuitMessage);
  thread.Join();
  // The quit message ends the loop inside GetMessage, before Dispatch can count it.
  EXPECT_EQ(thread.DispatchedCount(), 0);
}

// The test passes by returning, which requires the destructor to end and join the still-running
// thread.
TEST(MessageThreadTest, EndsWhenDestroyedWhileRunning) {
  MessageThread thread;
  thread.Start();
}

TEST(MessageQueueTest, KeepsTheOrderOfPosting) {
  MessageQueue queue;
  queue.PostMessage({kUserMessage, 1, 0});
  queue.PostMessage({kUserMessage, 2, 0});
  queue.PostMessage({kQuitMessage, 0, 0});
  Message m;
  ASSERT_TRUE(queue.GetMessage(&m));
  EXPECT_EQ(m.wparam, 1);
  ASSERT_TRUE(queue.GetMessage(&m));
  EXPECT_EQ(m.wparam, 2);
  EXPECT_FALSE(queue.GetMessage(&m));
}

}  // namespace
}  // namespace quillet::console
