/*
 * Implements the message thread with a queue guarded by a mutex and a self-resetting event. Start
 * launches Run and waits on the event. Run sets the event, then takes messages until GetMessage
 * reports the quit message or Dispatch sees the end message.
 */
#include "console/message_thread.h"

namespace quillet::console {

void MessageQueue::PostMessage(const Message& message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  // The notify comes after the lock is released, so the woken thread does not have to block on the
  // mutex again.
  ready_.notify_one();
}

bool MessageQueue::GetMessage(Message* message) {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wake-ups. With nothing posted, the wait never ends.
  ready_.wait(lock, [&] { return !messages_.empty(); });
  *message = messages_.front();
  messages_.pop_front();
  // A quit message is still removed and copied out, but the loop stops before dispatching it.
  return message->id != kQuitMessage;
}

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  signalled_.notify_one();
}

void AutoResetEvent::Wait() {
  std::unique_lock lock(mutex_);
  signalled_.wait(lock, [&] { return set_; });
  // The flag is reset under the lock, so the next Wait blocks until another Set.
  set_ = false;
}

MessageThread::~MessageThread() {
  if (thread_.joinable()) {
    // Joining without posting would block for good, because the loop waits in GetMessage.
    PostMessage(kEndMessage);
    thread_.join();
  }
}

void MessageThread::Start() {
  thread_ = std::thread([this] { Run(); });
  started_.Wait();
}

void MessageThread::PostMessage(uint32_t id, intptr_t wparam, intptr_t lparam) {
  queue_.PostMessage(Message{id, wparam, lparam});
}

void MessageThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void MessageThread::Run() {
  started_.Set();
  Message message;
  while (queue_.GetMessage(&message)) {
    if (Dispatch(message)) break;
  }
}

bool MessageThread::Dispatch(const Message& message) {
  ++dispatched_;
  return message.id == kEndMessage;
}

}  // namespace quillet::console
