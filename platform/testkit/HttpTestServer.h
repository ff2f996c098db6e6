#pragma once
// A scripted HTTP server on 127.0.0.1 (ephemeral port) for tests and the devserver: answers
// per method and path with a fixed response or a handler, optionally after a delay, records
// every request, and answers 404 for paths with no script. Thread-safe.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace pf {

class HttpTestServer {
 public:
  struct Request {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // First value of a header (case-insensitive name), empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
  };
  struct Response {
    Response() = default;
    Response(int status_, std::string body_, std::string contentType_ = "application/json")
        : status(status_), body(std::move(body_)), contentType(std::move(contentType_)) {}
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // before answering (cut short by Stop)
  };
  using Handler = std::function<Response(const Request&)>;

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // Listens on 127.0.0.1 with an ephemeral port. False (with a log line) on failure.
  bool Start();
  void Stop();
  int Port() const { return m_iPort; }
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;

  // --- Script (method "GET", "POST", ...; path exact, without query) ----------------------
  void SetResponse(std::string method, std::string path, Response response);
  void SetHandler(std::string method, std::string path, Handler handler);
  void ClearScript();

  // --- Observation ------------------------------------------------------------------------
  std::vector<Request> Requests() const;
  std::vector<Request> RequestsTo(std::string_view path) const;
  size_t RequestCount() const;
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;

 private:
  void Serve(const Request& request, Response& out);

  std::unique_ptr<httplib::Server> m_kServer;
  std::thread m_kThread;
  std::atomic<bool> m_bListenEnded{false};
  int m_iPort = 0;
  mutable std::mutex m_kMutex;
  mutable std::condition_variable m_kChanged;
  std::map<std::pair<std::string, std::string>, Handler> m_Script;
  std::vector<Request> m_Requests;
  bool m_bStopping = false;
};

}  // namespace pf
