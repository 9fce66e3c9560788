/*
 * Records requests to the application and its window instead of carrying them out. FakeApp owns
 * one Journal and lends it to the FakeWindow made by open_main, so entries of both land in one
 * ordered list. Tests set the window's public fields to choose its answers and failures.
 */
#pragma once
// Stand-ins for the framework's application handle and window that record what they are asked.
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "appconfig/identity.h"
#include "host/app.h"

namespace shell_test {

// Everything the fakes were asked, in order ("main.show", "exit 0", "stop gateway", ...).
class Journal {
 public:
  void add(std::string entry) {
    // Commands may run on other threads than the test, so adding and reading take the same lock.
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  // Returns a copy, which the caller can compare after the lock is released.
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

class FakeWindow : public host::Window {
 public:
  // Keeps a reference, so the journal must outlive the window.
  FakeWindow(std::string label, Journal& journal) : label_(std::move(label)), journal_(journal) {}

  const std::string& label() const override { return label_; }
  void show() override { step("show"); }
  void hide() override { step("hide"); }
  void unminimize() override { step("unminimize"); }
  void minimize() override { step("minimize"); }
  void toggle_maximize() override { step("toggle_maximize"); }
  void set_focus() override { step("set_focus"); }
  void set_title(const std::string& title) override { step("set_title " + title); }
  bool is_visible() const override { return true; }
  void request_close() override { step("request_close"); }
  // Answers before returning, on the caller's thread. If this step is listed in failing, it throws
  // and done is not called.
  void release_page_memory(std::function<void(bool)> done) override {
    step("release_page_memory");
    done(page_memory_released);
  }

  // What release_page_memory answers.
  bool page_memory_released = true;

  // Steps named here throw after being recorded.
  std::vector<std::string> failing;

 private:
  // Records before throwing, so a failed step still shows in the journal. Entries in failing carry
  // no window label, and a title step must include its title: "set_title x".
  void step(const std::string& what) {
    journal_.add(label_ + "." + what);
    for (const auto& f : failing)
      if (f == what) throw std::runtime_error(what + " failed");
  }
  std::string label_;
  Journal& journal_;
};

class FakeApp : public host::AppHandle {
 public:
  explicit FakeApp(std::optional<std::string> version = "1.4.2") {
    context_.identity.product_name = "tidaro";
    context_.identity.version = std::move(version);
  }

  const host::AppContext& context() const override { return context_; }
  // Gives nullptr for other labels, and for the main one until open_main is called.
  host::Window* window(std::string_view label) override {
    return main && label == appconfig::kMainWindow ? &*main : nullptr;
  }
  // Only the event's name is recorded; the payload is dropped.
  void emit(const std::string& event, const core::Json&) override { journal.add("emit " + event); }
  // Returns to the caller, unlike a real exit, so the test can go on to read the journal.
  void exit(int status) override { journal.add("exit " + std::to_string(status)); }
  void restart() override { journal.add("restart"); }

  // Calling it again builds a new window with default answers; the journal keeps its entries.
  void open_main() { main.emplace(std::string(appconfig::kMainWindow), journal); }

  // Declared before main, so it is destroyed after the window that refers to it.
  Journal journal;
  host::AppContext context_;
  std::optional<FakeWindow> main;
};

}  // namespace shell_test
