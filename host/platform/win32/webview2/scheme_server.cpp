#include "platform/win32/webview2/scheme_server.h"

#include <shlwapi.h>

#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "platform/call_intake.h"
#include "platform/call_wire.h"
#include "platform/win32/com_handler.h"
#include "platform/win32/webview2/web_text.h"
#include "system/win32/win_text.h"

namespace lindra::platform::win32 {
namespace {

using system::win32::toUtf8;
using system::win32::toWide;

// A command call waiting for the host's answer.
struct PendingAnswer {
  ICoreWebView2WebResourceRequestedEventArgs* args;
  ICoreWebView2Deferral* deferral;
  std::string answer;
};

std::string readStream(IStream* stream) {
  std::string body;
  if (stream == nullptr) return body;
  char chunk[64 * 1024];
  for (;;) {
    ULONG got = 0;
    const HRESULT result = stream->Read(chunk, sizeof chunk, &got);
    if (got > 0) body.append(chunk, got);
    if (FAILED(result) || got == 0) break;
  }
  return body;
}

const wchar_t* reasonOf(int status) { return status == 200 ? L"OK" : L"Internal Server Error"; }

}  // namespace

void SchemeServer::respond(ICoreWebView2WebResourceRequestedEventArgs* args, const std::string& body,
                           const std::string& mimeType, int status) {
  ComPtr<IStream> stream;
  stream.attach(
      ::SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())));
  const std::wstring headers = L"Content-Type: " + toWide(mimeType) + L"\r\nCache-Control: no-store";
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment_->CreateWebResourceResponse(stream.get(), status, reasonOf(status),
                                                        headers.c_str(), response.out()))) {
    args->put_Response(response.get());
  }
}

std::string SchemeServer::source() const {
  LPWSTR source = nullptr;
  view_->get_Source(&source);
  return toUtf8(takeString(source));
}

void SchemeServer::answer(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.out())) || !request) return;
  LPWSTR rawUri = nullptr;
  LPWSTR rawMethod = nullptr;
  request->get_Uri(&rawUri);
  request->get_Method(&rawMethod);
  const std::string path = pathOf(toUtf8(takeString(rawUri)));
  const bool call = toUtf8(takeString(rawMethod)) == "POST" && path == kCallPath;
  // A failure here is the request's answer, never an exception in the web view.
  try {
    if (call) {
      takeCall(args, request.get());
    } else {
      Asset asset = services_.serveAsset(path);
      respond(args, asset.bytes, asset.mimeType);
    }
  } catch (const std::exception& error) {
    if (call) {
      respond(args,
              encodeAnswer(CommandResult::failure(std::string("the command call failed: ") + error.what())),
              "text/plain");
    } else {
      respond(args, error.what(), "text/plain", 500);
    }
  }
}

// Hands a command call to the host and answers it later, on this thread, when
// the host's reply arrives as a window message.
void SchemeServer::takeCall(ICoreWebView2WebResourceRequestedEventArgs* args,
                            ICoreWebView2WebResourceRequest* request) {
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  request->get_Headers(headers.out());
  const auto header = [&](const wchar_t* name) -> std::optional<std::string> {
    LPWSTR value = nullptr;
    if (!headers || FAILED(headers->GetHeader(name, &value)) || value == nullptr) return std::nullopt;
    return toUtf8(takeString(value));
  };
  CallRequest described;
  described.origin = header(L"Origin");
  described.contentType = header(L"Content-Type");
  // The caller is the request's own origin: the view's address changes only
  // when its navigation commits, and the first call is sent before that.
  described.documentUri = described.origin ? *described.origin : source();
  auto intake = intakeCall(described, [request] {
    ComPtr<IStream> content;
    request->get_Content(content.out());
    return readStream(content.get());
  });
  if (const auto* refusal = std::get_if<std::string>(&intake)) {
    respond(args, encodeAnswer(CommandResult::failure(*refusal)), "text/plain");
    return;
  }
  ICoreWebView2Deferral* deferral = nullptr;
  if (FAILED(args->GetDeferral(&deferral)) || deferral == nullptr) {
    respond(args, encodeAnswer(CommandResult::failure("malformed command call")), "text/plain");
    return;
  }
  args->AddRef();
  auto* pending = new PendingAnswer{args, deferral, {}};
  services_.handleCall(std::move(std::get<CommandCall>(intake)),
                       [window = answers_, pending](CommandResult result) {
                         pending->answer = encodeAnswer(result);
                         // If the window is gone, the process is ending and nobody waits for the
                         // answer. Its COM objects belong to the window's thread, so they are not
                         // released from this one.
                         ::PostMessageW(window, kAnswerMessage, 0, reinterpret_cast<LPARAM>(pending));
                       });
}

void SchemeServer::deliver(LPARAM message) {
  auto* pending = reinterpret_cast<PendingAnswer*>(message);
  respond(pending->args, pending->answer, "text/plain");
  pending->deferral->Complete();
  pending->deferral->Release();
  pending->args->Release();
  delete pending;
}

}  // namespace lindra::platform::win32
