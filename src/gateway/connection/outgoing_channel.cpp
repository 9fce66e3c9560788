#include "gateway/connection/outgoing_channel.h"

#include <deque>
#include <mutex>
#include <vector>

namespace gateway::connection {
namespace detail {

class ChannelState {
 public:
  explicit ChannelState(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  void send(std::string text, StoredHandler<bool> done) {
    std::unique_lock lock(m_);
    if (auto entered = enter(lock, text)) {
      done.complete(*entered);
      return;
    }
    blocked_.emplace_back(std::move(text), std::move(done));
  }

  std::optional<bool> try_send(std::string& text) {
    std::unique_lock lock(m_);
    return enter(lock, text);
  }

  void receive(StoredHandler<std::optional<std::string>> done) {
    std::unique_lock lock(m_);
    if (receiver_closed_) {
      lock.unlock();
      done.complete(std::nullopt);
      return;
    }
    if (!queue_.empty()) {
      done.complete(take_front(lock));
      return;
    }
    if (senders_gone_) {
      lock.unlock();
      done.complete(std::nullopt);
      return;
    }
    waiting_receiver_ = std::move(done);
  }

  std::optional<std::string> try_receive() {
    std::unique_lock lock(m_);
    if (receiver_closed_ || queue_.empty()) return std::nullopt;
    return take_front(lock);
  }

  void close_receiver() {
    std::unique_lock lock(m_);
    receiver_closed_ = true;
    queue_.clear();
    auto blocked = std::move(blocked_);
    blocked_.clear();
    auto receiver = std::move(waiting_receiver_);
    lock.unlock();
    for (auto& b : blocked) b.second.complete(false);
    receiver.complete(std::nullopt);
  }

  void drop_senders() {
    std::unique_lock lock(m_);
    senders_gone_ = true;
    auto receiver = std::move(waiting_receiver_);  // set only while the queue is empty
    lock.unlock();
    receiver.complete(std::nullopt);
  }

  bool receiver_closed() const {
    std::lock_guard lock(m_);
    return receiver_closed_;
  }

  std::size_t room() const {
    std::lock_guard lock(m_);
    return queue_.size() >= capacity_ ? 0 : capacity_ - queue_.size();
  }

 private:
  // Hands `text` to the waiting receiver or queues it when there is room (then true, and `text`
  // is moved from); false when the receiver is closed; nothing when the channel is full. Unlocks
  // `lock` in every case but the last.
  std::optional<bool> enter(std::unique_lock<std::mutex>& lock, std::string& text) {
    if (receiver_closed_) {
      lock.unlock();
      return false;
    }
    if (waiting_receiver_) {  // only ever waits on an empty queue
      auto receiver = std::move(waiting_receiver_);
      lock.unlock();
      receiver.resume(std::move(text));  // the writer goes on at once when it shares our thread
      return true;
    }
    if (queue_.size() < capacity_) {
      queue_.push_back(std::move(text));
      lock.unlock();
      return true;
    }
    return std::nullopt;
  }

  // Takes the oldest queued text (the queue is not empty); the room it leaves goes to the
  // longest-waiting sender. Unlocks `lock`.
  std::string take_front(std::unique_lock<std::mutex>& lock) {
    std::string text = std::move(queue_.front());
    queue_.pop_front();
    StoredHandler<bool> admitted;
    if (!blocked_.empty()) {
      queue_.push_back(std::move(blocked_.front().first));
      admitted = std::move(blocked_.front().second);
      blocked_.pop_front();
    }
    lock.unlock();
    admitted.complete(true);
    return text;
  }

  mutable std::mutex m_;
  const std::size_t capacity_;
  std::deque<std::string> queue_;
  std::deque<std::pair<std::string, StoredHandler<bool>>> blocked_;
  StoredHandler<std::optional<std::string>> waiting_receiver_;
  bool receiver_closed_ = false;
  bool senders_gone_ = false;
};

// Shared by every copy of one channel's sender; its end is the end of all senders.
struct SenderRef {
  explicit SenderRef(std::shared_ptr<ChannelState> s) : state(std::move(s)) {}
  ~SenderRef() { state->drop_senders(); }
  SenderRef(const SenderRef&) = delete;
  SenderRef& operator=(const SenderRef&) = delete;
  std::shared_ptr<ChannelState> state;
};

}  // namespace detail

void OutgoingSender::start_send(detail::SenderRef& ref, std::string text,
                                detail::StoredHandler<bool> h) {
  ref.state->send(std::move(text), std::move(h));
}

std::optional<bool> OutgoingSender::try_send(std::string& text) const { return ref_->state->try_send(text); }

std::size_t OutgoingSender::room() const { return ref_->state->room(); }

bool OutgoingSender::closed() const { return ref_->state->receiver_closed(); }

OutgoingReceiver& OutgoingReceiver::operator=(OutgoingReceiver&& other) noexcept {
  if (this != &other) {
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

OutgoingReceiver::~OutgoingReceiver() { close(); }

void OutgoingReceiver::close() {
  if (state_) state_->close_receiver();
}

void OutgoingReceiver::start_receive(const std::shared_ptr<detail::ChannelState>& state,
                                     detail::StoredHandler<std::optional<std::string>> h) {
  if (!state) {
    h.complete(std::nullopt);
    return;
  }
  state->receive(std::move(h));
}

std::optional<std::string> OutgoingReceiver::try_receive() {
  return state_ ? state_->try_receive() : std::nullopt;
}


std::pair<OutgoingSender, OutgoingReceiver> make_outgoing_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState>(capacity);
  return {OutgoingSender(std::make_shared<detail::SenderRef>(state)), OutgoingReceiver(state)};
}

}  // namespace gateway::connection
