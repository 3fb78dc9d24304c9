#include "core/shell/browser/event_streams.h"

#include <set>

namespace twe::shell::browser {
namespace {

void write_chunk(SoupServerMessage* message, const std::string& text) {
  soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                           text.data(), text.size());
  soup_server_message_unpause(message);
}

} // namespace

void EventStreams::open(SoupServerMessage* message, const std::string& label) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  soup_message_headers_set_content_type(headers, "text/event-stream", nullptr);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  g_object_ref(message);
  streams_.emplace(label, message);
  g_signal_connect(message, "finished", G_CALLBACK(on_finished), this);
  // A comment line makes the headers go out at once, so the page's stream opens.
  write_chunk(message, ": connected\n\n");
}

void EventStreams::on_finished(SoupServerMessage* message, gpointer self) {
  auto& streams = static_cast<EventStreams*>(self)->streams_;
  for (auto it = streams.begin(); it != streams.end(); ++it)
    if (it->second == message) {
      streams.erase(it);
      g_object_unref(message);
      return;
    }
}

std::vector<std::string> EventStreams::labels() const {
  std::set<std::string> labels;
  for (const auto& [label, message] : streams_)
    labels.insert(label);
  return {labels.begin(), labels.end()};
}

bool EventStreams::send(const std::string& label, const std::string& event,
                        const std::string& payload_json) {
  auto [begin, end] = streams_.equal_range(label);
  if (begin == end)
    return false;
  const std::string text = "event: " + event + "\ndata: " + payload_json + "\n\n";
  for (auto it = begin; it != end; ++it)
    write_chunk(it->second, text);
  return true;
}

bool EventStreams::close(const std::string& label) {
  auto [begin, end] = streams_.equal_range(label);
  if (begin == end)
    return false;
  std::vector<SoupServerMessage*> closing;
  for (auto it = begin; it != end; ++it)
    closing.push_back(it->second);
  // Completing the body finishes the message, which removes it from the map.
  for (SoupServerMessage* message : closing) {
    soup_message_body_complete(soup_server_message_get_response_body(message));
    soup_server_message_unpause(message);
  }
  return true;
}

} // namespace twe::shell::browser
