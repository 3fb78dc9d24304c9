/*
 * Serves two custom URI schemes to WebKit. The interface scheme answers from the embedded assets
 * by request path. The asset scheme percent-decodes the path and reads the file through
 * read_asset. Both end either in `finish`, which hands the bytes over as a memory stream with a
 * content type and a cross-origin header, or in `not_found`. register_schemes installs both
 * handlers and marks each scheme secure and CORS-enabled.
 */
#include "core/shell/desktop/schemes.h"

#include "core/embed/assets.h"
#include "core/shell/asset_scope.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

namespace twe::shell::desktop {
namespace {

void finish(WebKitURISchemeRequest* request, const std::string& content_type, std::string bytes) {
  // The bytes move to the heap and GBytes deletes them through the free function, so the response
  // stream can outlive this call without copying them.
  auto* owned = new std::string(std::move(bytes));
  g_autoptr(GBytes) data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(data);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Pages fetch note images across the two schemes.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "twe://app");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void not_found(WebKitURISchemeRequest* request) {
  // Any miss is reported as a GIO not-found error, so the page sees a failed load.
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
  webkit_uri_scheme_request_finish_error(request, error);
}

void serve_interface(WebKitURISchemeRequest* request, gpointer) {
  auto asset = embed::find_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset)
    return not_found(request);
  finish(request, asset->content_type, std::move(asset->bytes));
}

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  // The path arrives percent-encoded: "a%20b.png" must become "a b.png" before lookup. A decode
  // that yields null counts as not found.
  g_autofree char* decoded =
      g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr);
  auto asset = decoded ? read_asset(decoded) : std::nullopt;
  if (!asset)
    return not_found(request);
  // The content type comes from the path read_asset resolved, not from the requested text.
  finish(request, embed::content_type_for(asset->path.native()), std::move(asset->bytes));
}

} // namespace

void register_schemes(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "twe", serve_interface, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, "twe-asset", serve_asset, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {"twe", "twe-asset"}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

} // namespace twe::shell::desktop
