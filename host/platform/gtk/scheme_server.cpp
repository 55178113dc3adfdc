#include "platform/gtk/scheme_server.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/call_intake.h"
#include "platform/call_wire.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/origin.h"

namespace lindra::platform {
namespace {

// A stream over `body`'s bytes, without copying them: the stream keeps the
// text until it is done with it.
GObjectRef<GInputStream> streamOf(std::string body) {
  auto owned = std::make_unique<std::string>(std::move(body));
  const std::string* text = owned.get();
  GBytes* bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer kept) { delete static_cast<std::string*>(kept); },
      owned.release());  // now the bytes' own
  auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  return stream;
}

void respond(WebKitURISchemeRequest* request, std::string body, const char* mimeType) {
  // A string's size always fits in the signed 64-bit length WebKit takes.
  const auto length = static_cast<gint64>(body.size());
  const auto stream = streamOf(std::move(body));
  const auto response =
      GObjectRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_content_type(response.get(), mimeType);
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

std::string readBody(WebKitURISchemeRequest* request) {
  std::string body;
  const auto stream = GObjectRef<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return body;
  char chunk[64 * 1024];
  for (;;) {
    const gssize got = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    body.append(chunk, static_cast<size_t>(got));
  }
  return body;
}

const char* header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  return headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
}

// WebKitGTK 2.50 crashes the host inside webkit_uri_scheme_request_get_http_body
// when the body is a Blob, so the body is read only for requests that carry
// the bridge's own content type (the bridge always sends a byte array); the
// intake asks for it only then.
CallRequest describeCall(WebKitURISchemeRequest* request) {
  CallRequest call;
  if (const char* origin = header(request, "Origin")) call.origin = origin;
  if (const char* type = header(request, "Content-Type")) call.contentType = type;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  call.documentUri = uri != nullptr ? uri : "";
  return call;
}

// An answer on its way back to the window's thread; the request stays open
// while it travels.
struct PendingAnswer {
  GObjectRef<WebKitURISchemeRequest> request;
  std::string body;
};

// Hands `answer` to the window's thread, which answers the request and lets go of both.
void sendBack(std::unique_ptr<PendingAnswer> answer) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto* pending = static_cast<PendingAnswer*>(data);
        respond(pending->request.get(), std::move(pending->body), "text/plain");
        return G_SOURCE_REMOVE;
      },
      answer.release(), [](gpointer data) { delete static_cast<PendingAnswer*>(data); });
}

// The command runs wherever the services run it; the request stays open (and
// the window live) until the answer comes back to this thread.
void answerCall(WebKitURISchemeRequest* request, const Services& services) {
  auto intake = intakeCall(describeCall(request), [request] { return readBody(request); });
  if (const auto* refusal = std::get_if<std::string>(&intake)) {
    respond(request, encodeAnswer(CommandResult::failure(*refusal)), "text/plain");
    return;
  }
  CommandCall call = std::move(std::get<CommandCall>(intake));
  // The reply may run, and be dropped, on another thread: it hands its reference on with the
  // answer, so that the request is let go of on this one.
  services.handleCall(std::move(call), [held = GObjectRef<WebKitURISchemeRequest>::share(request)](
                                           const CommandResult& result) mutable {
    sendBack(std::make_unique<PendingAnswer>(PendingAnswer{std::move(held), encodeAnswer(result)}));
  });
}

void answerRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto& services = *static_cast<const Services*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method != nullptr && std::string_view(method) == "POST" && path != nullptr &&
      std::string_view(path) == kCallPath) {
    answerCall(request, services);
    return;
  }
  try {
    Asset asset = services.serveAsset(path != nullptr ? path : "");
    respond(request, std::move(asset.bytes), asset.mimeType.c_str());
  } catch (const std::exception& error) {
    fail(request, error.what());
  }
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, const Services* services) {
  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &answerRequest,
                                         const_cast<Services*>(services), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace lindra::platform
