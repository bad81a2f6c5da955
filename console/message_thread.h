// The runner's message thread: a thread with a message queue of its own that runs a message
// loop for the lifetime of a run, and ends when it is posted the end message.
//
// The main thread starts it, waits until it signals that its loop is ready, does all the
// work, posts kEndMessage and waits for it to end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace quillet::console {

struct Message {
  uint32_t id = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
};

// The first user-defined message number.
constexpr uint32_t kUserMessage = 0x0400;
// The message that ends the loop (the first user-defined message + 1).
constexpr uint32_t kEndMessage = kUserMessage + 1;
// The message after which GetMessage reports the quit.
constexpr uint32_t kQuitMessage = 0x0012;

// A first-in, first-out queue of messages, safe between threads.
class MessageQueue {
 public:
  void PostMessage(const Message& message);
  // Waits for the next message. False when it is kQuitMessage.
  bool GetMessage(Message* message);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Message> messages_;
};

// An unnamed event that lets one waiter through per Set, then resets itself.
class AutoResetEvent {
 public:
  void Set();
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable signalled_;
  bool set_ = false;
};

class MessageThread {
 public:
  MessageThread() = default;
  // Ends and joins a thread still running.
  ~MessageThread();
  MessageThread(const MessageThread&) = delete;
  MessageThread& operator=(const MessageThread&) = delete;

  // Starts the thread and returns once its loop is ready for messages.
  void Start();
  // Queues a message for the thread.
  void PostMessage(uint32_t id, intptr_t wparam = 0, intptr_t lparam = 0);
  // Waits until the thread has ended.
  void Join();
  // How many messages the loop dispatched, the end message included (for tests).
  int DispatchedCount() const { return dispatched_; }

 private:
  void Run();
  // Handles one message; true when the loop should end.
  bool Dispatch(const Message& message);

  MessageQueue queue_;
  AutoResetEvent started_;
  std::thread thread_;
  int dispatched_ = 0;
};

}  // namespace quillet::console
