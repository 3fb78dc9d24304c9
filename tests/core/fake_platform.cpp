#include "tests/core/fake_platform.h"

#include "core/shell/commands.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace twe::test {

bool FakePlatform::emit_to(const std::string &label, const std::string &name,
                           const std::string &payload) {
  if (std::find(labels.begin(), labels.end(), label) == labels.end())
    return false;
  events.push_back({label, name, payload});
  return true;
}

void FakePlatform::run_on_main(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

bool FakePlatform::run_until(const std::function<bool()> &done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    std::function<void()> task;
    {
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
  shell::bind_commands(dispatcher);
}

shell::Response Bridge::call(std::string_view command, const nlohmann::json &args,
                             const std::string &window) {
  std::optional<shell::Response> answer;
  dispatcher.call(window, command, args,
                  [&answer](shell::Response response) { answer = std::move(response); });
  if (!platform.run_until([&answer] { return answer.has_value(); }))
    throw std::runtime_error("no answer from " + std::string(command));
  return *answer;
}

} // namespace twe::test
