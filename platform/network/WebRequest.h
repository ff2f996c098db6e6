#pragma once
// The HTTP client: GET and POST with request headers, a time-out and a response size limit,
// also file:// URLs. Transfers run on one shared worker thread (curl multi); each completion
// and progress change is handed to the main thread through MainThread, where the result
// fields are set and the callbacks run (or at once, in Wait). Plain http is allowed only to
// loopback hosts; https verifies certificates and host names; redirects are not followed.
//
//   auto req = pf::WebRequest::Get(url);
//   req->SetRequestHeader("Accept-Language", "en_US");
//   req->SetTimeout(std::chrono::seconds(30));
//   req->SendWebRequest();
//   co_await pf::WaitForOperation(req);
//
// Destroying a request in flight aborts its transfer; no callback runs then. A completion
// callback may drop the last reference to its request. The object's own members are used on
// the main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
  using Completed = std::function<void(WebRequest&)>;
  using ProgressChanged = std::function<void(uint64_t received, uint64_t total)>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // body is sent as is; set "Content-Type" with SetRequestHeader.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body);

  WebRequest(std::string method, std::string url, std::string body);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& method() const { return m_Method; }
  const std::string& url() const { return m_Url; }

  // Before sending. Names and values holding CR, LF or NUL (and names with ':') are refused
  // with a log line. Setting a name again replaces its value.
  bool SetRequestHeader(std::string_view name, std::string_view value);
  // Whole-transfer limit; zero means none (the default).
  void SetTimeout(std::chrono::milliseconds timeout) { m_Timeout = timeout; }
  std::chrono::milliseconds timeout() const { return m_Timeout; }
  // A larger response fails the request (default 256 MiB).
  void SetMaxResponseBytes(uint64_t bytes) { m_MaxBytes = bytes; }

  // Starts the transfer once; false when already sent. A refused URL fails the request
  // (delivered on the main thread like any result).
  bool SendWebRequest(Completed onCompleted = {});
  // Ends a transfer in flight: the request completes with the error "Request aborted".
  void Abort();
  // Blocks until the transfer has ended or `limit` has passed. When it has ended, the request
  // completes here: the callback runs before Wait returns. True when done.
  bool Wait(std::chrono::milliseconds limit);

  // Before sending. Runs on the main thread when the received byte count or the announced
  // size changes during the transfer.
  void SetProgressHandler(ProgressChanged onProgress) { m_OnProgress = std::move(onProgress); }
  // Body bytes received and the announced body size (0 while unknown), as last handed to the
  // main thread.
  uint64_t downloadedBytes() const { return m_Received; }
  uint64_t downloadTotalBytes() const { return m_Total; }

  bool IsDone() const { return m_Result != Result::InProgress; }
  bool isDone() const { return IsDone(); }
  Result result() const { return m_Result; }
  // HTTP status, 0 when no answer came (and for file URLs).
  long responseCode() const { return m_ResponseCode; }
  // The response body (also the body of an HTTP error answer).
  const std::string& text() const { return m_Text; }
  // Empty on success, else the transport error or "HTTP <status>".
  const std::string& error() const { return m_Error; }

  // The URL rule of every web service address: https to any host, http only to loopback
  // hosts, file with no host or "localhost" (sent as GET only). A loopback host is written
  // "localhost", "[::1]" or as four dotted decimal parts 127.x.y.z, each 0..255 without
  // leading zeros; short, hexadecimal, octal or integer forms ("127.1", "0x7f.0.0.1",
  // "2130706433") are refused. Other schemes, user info and malformed URLs are refused.
  static bool IsAllowedUrl(std::string_view url);

  // Worker-side outcome, applied on the main thread.
  struct Outcome {
    Result result = Result::ConnectionError;
    long status = 0;
    std::string body;
    std::string error;
    uint64_t received = 0;
    uint64_t total = 0;
  };

 private:
  friend class WebRequestWorker;
  void Finish(Outcome outcome);
  void Progress(uint64_t received, uint64_t total);

  std::string m_Method;
  std::string m_Url;
  std::string m_Body;
  std::vector<std::pair<std::string, std::string>> m_Headers;
  std::chrono::milliseconds m_Timeout{0};
  uint64_t m_MaxBytes = 256ull << 20;
  Completed m_OnCompleted;
  ProgressChanged m_OnProgress;
  uint64_t m_Received = 0;
  uint64_t m_Total = 0;
  bool m_bSent = false;
  Result m_Result = Result::InProgress;
  long m_ResponseCode = 0;
  std::string m_Text;
  std::string m_Error;
  std::shared_ptr<struct WebTransfer> m_kTransfer;
  std::shared_ptr<bool> m_kAlive = std::make_shared<bool>(true);
};

}  // namespace pf
