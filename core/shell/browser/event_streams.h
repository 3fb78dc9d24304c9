#pragma once

#include "core/shell/platform.h"

#include <libsoup/soup.h>

#include <map>
#include <string>

namespace twe::shell::browser {

// The browser host's windows: one per open event stream, named by the label
// the page gave when it connected.
class EventStreams : public Platform {
public:
  // Takes over `message` as a Server-Sent Events stream for window `label`.
  void open(SoupServerMessage *message, const std::string &label);

  std::vector<std::string> window_labels() const override;
  bool emit_to(const std::string &label, const std::string &event,
               const std::string &payload_json) override;
  void run_on_main(std::function<void()> task) override;

private:
  static void on_finished(SoupServerMessage *message, gpointer self);

  std::multimap<std::string, SoupServerMessage *> streams_;
};

} // namespace twe::shell::browser
