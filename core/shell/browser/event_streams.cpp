#include "core/shell/browser/event_streams.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace twe::shell::browser {
namespace {

void write_chunk(SoupServerMessage* message, const std::string& text) {
  soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                           text.data(), text.size());
  soup_server_message_unpause(message);
}

// Completing the body finishes the message, which removes it from the streams.
void end_stream(SoupServerMessage* message) {
  soup_message_body_complete(soup_server_message_get_response_body(message));
  soup_server_message_unpause(message);
}

// A page never writes on its event stream once it has asked for it, so the
// connection turning readable means the browser has closed it. Without this
// watch a closed stream would only be noticed when the next event is written.
gboolean on_readable(GSocket* socket, GIOCondition, gpointer message) {
  char byte;
  const ssize_t got = recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR))
    return G_SOURCE_CONTINUE;
  if (got <= 0)
    end_stream(static_cast<SoupServerMessage*>(message));
  return G_SOURCE_REMOVE;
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
  GSource* hang_up = g_socket_create_source(soup_server_message_get_socket(message),
                                            GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
  g_source_set_callback(hang_up, G_SOURCE_FUNC(on_readable), message, nullptr);
  g_source_attach(hang_up, nullptr);
  streams_.emplace(label, Stream{message, hang_up});
  g_signal_connect(message, "finished", G_CALLBACK(on_finished), this);
  // A comment line makes the headers go out at once, so the page's stream opens.
  write_chunk(message, ": connected\n\n");
}

void EventStreams::on_finished(SoupServerMessage* message, gpointer self_pointer) {
  auto* self = static_cast<EventStreams*>(self_pointer);
  auto& streams = self->streams_;
  auto found = std::find_if(streams.begin(), streams.end(), [message](const auto& entry) {
    return entry.second.message == message;
  });
  if (found == streams.end())
    return;
  const std::string label = found->first;
  g_source_destroy(found->second.hang_up);
  g_source_unref(found->second.hang_up);
  streams.erase(found);
  g_object_unref(message);
  if (!streams.contains(label))
    self->closed_(label);
}

std::vector<std::string> EventStreams::labels() const {
  std::set<std::string> labels;
  for (const auto& [label, stream] : streams_)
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
    write_chunk(it->second.message, text);
  return true;
}

bool EventStreams::close(const std::string& label) {
  auto [begin, end] = streams_.equal_range(label);
  if (begin == end)
    return false;
  std::vector<SoupServerMessage*> closing;
  for (auto it = begin; it != end; ++it)
    closing.push_back(it->second.message);
  for (SoupServerMessage* message : closing)
    end_stream(message);
  return true;
}

} // namespace twe::shell::browser
