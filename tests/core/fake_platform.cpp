/*
 * Implements the fake platform that the dispatcher tests run against, and Bridge. Window calls
 * edit public containers (labels, hidden, events, actions) that tests set up and inspect, and
 * optional error fields make calls fail. run_on_main queues tasks under a mutex because worker
 * threads post answers, and run_until drains that queue on the test thread. Bridge binds the
 * lifecycle table to its dispatcher and turns the asynchronous callback into a returned Response.
 */
#include "tests/core/fake_platform.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace twe::test {

bool FakePlatform::emit_to(const std::string& label, const std::string& name,
                           const std::string& payload) {
  // An event is recorded only for a listed window not marked unreachable; false tells the caller
  // delivery failed.
  if (std::find(labels.begin(), labels.end(), label) == labels.end() || unreachable.contains(label))
    return false;
  events.push_back({label, name, payload});
  return true;
}

void FakePlatform::run_on_main(std::function<void()> task) {
  // Worker threads post here while run_until pops on the test thread, so both sides take the same
  // lock.
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

std::optional<bool> FakePlatform::is_window_visible(const std::string& label) {
  // Unknown windows give no value, which keeps them apart from hidden ones.
  if (std::find(labels.begin(), labels.end(), label) == labels.end())
    return std::nullopt;
  return !hidden.contains(label);
}

void FakePlatform::show_window(const std::string& label) {
  hidden.erase(label);
  actions.push_back("show " + label);
}

void FakePlatform::present_window(const std::string& label) {
  hidden.erase(label);
  actions.push_back("present " + label);
}

void FakePlatform::hide_window(const std::string& label) {
  hidden.insert(label);
  actions.push_back("hide " + label);
}

base::Status FakePlatform::destroy_window(const std::string& label) {
  // A set error fails before the label is removed or the action is recorded.
  if (destroy_error)
    return base::fail(*destroy_error);
  std::erase(labels, label);
  actions.push_back("destroy " + label);
  return {};
}

base::Status FakePlatform::create_tray_icon(const shell::TrayLabels& labels) {
  if (tray_error)
    return base::fail(*tray_error);
  tray = labels;
  return {};
}

void FakePlatform::print_to_pdf(const std::string&, const std::filesystem::path& file,
                                std::function<void(base::Status)> done) {
  // The file is recorded before the error check, so failed prints are listed too; done runs once
  // in both cases.
  printed_files.push_back(file);
  if (print_error)
    return done(base::fail(*print_error));
  std::ofstream(file, std::ios::binary) << printed;
  done({});
}

std::vector<std::string> FakePlatform::payloads(const std::string& window,
                                                const std::string& name) const {
  std::vector<std::string> found;
  for (const auto& event : events)
    if (event.window == window && event.name == name)
      found.push_back(event.payload);
  return found;
}

bool FakePlatform::run_until(const std::function<bool()>& done) {
  // The deadline is checked only when the queue is empty, so waiting ends after about thirty idle
  // seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    std::function<void()> task;
    {
      // The task is taken under the lock but run outside it, so a task can post more tasks without
      // deadlocking.
      std::lock_guard lock(mutex_);
      if (!tasks_.empty()) {
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
    }
    if (task)
      task();
    else if (std::chrono::steady_clock::now() > deadline)
      return false;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

Bridge::Bridge() {
  dispatcher.bind_table(lifecycle);
}

shell::Response Bridge::call(std::string_view command, const nlohmann::json& args,
                             const std::string& window) {
  std::optional<shell::Response> answer;
  dispatcher.call(window, command, args,
                  [&answer](shell::Response response) { answer = std::move(response); });
  // A missing answer throws rather than returning an empty response.
  if (!platform.run_until([&answer] { return answer.has_value(); }))
    throw std::runtime_error("no answer from " + std::string(command));
  return *answer;
}

} // namespace twe::test
