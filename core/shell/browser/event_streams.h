#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace twe::shell::browser {

// The pages connected to the browser host, one Server-Sent Events stream each,
// named by the window label the page gave when it connected.
class EventStreams {
public:
  // `closed` learns of each window whose last stream has ended: its page is
  // gone.
  explicit EventStreams(std::function<void(const std::string& label)> closed)
      : closed_(std::move(closed)) {}
  // Takes over `message` as the event stream of window `label`.
  void open(SoupServerMessage* message, const std::string& label);
  std::vector<std::string> labels() const;
  // False when no stream of that window is open.
  bool send(const std::string& label, const std::string& event, const std::string& payload_json);
  // Ends the window's streams; false when it had none.
  bool close(const std::string& label);

private:
  static void on_finished(SoupServerMessage* message, gpointer self);

  struct Stream {
    SoupServerMessage* message;
    // Notices the browser closing the connection while nothing is written.
    GSource* hang_up;
  };

  std::function<void(const std::string& label)> closed_;
  std::multimap<std::string, Stream> streams_;
};

} // namespace twe::shell::browser
