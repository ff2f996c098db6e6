/*
 * Runs an in-process HTTP server that records requests and answers them from a script. Start
 * registers one lambda for GET, POST, PUT and DELETE and listens on a thread of its own; the
 * lambda copies the library's request into a Request and passes it to Serve, which records it,
 * looks up the handler by method and path and fills the Response. One mutex guards script, records
 * and stopping flag, and one condition variable wakes both WaitForRequests and replies sitting in
 * a delay. Stop ends those delays before it joins the listen thread.
 */
#include "platform/testkit/HttpTestServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

#include <sys/socket.h>

#include "platform/core/Log.h"

namespace pf {
namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching std::tolower as negative values, which is undefined.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string HttpTestServer::Request::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return {};
}

// Tells a header sent with an empty value from an absent one; Header returns an empty string for
// both.
bool HttpTestServer::Request::HasHeader(std::string_view name) const {
  for (const auto& h : headers)
    if (SameName(h.first, name)) return true;
  return false;
}

HttpTestServer::HttpTestServer() = default;

HttpTestServer::~HttpTestServer() { Stop(); }

bool HttpTestServer::Start() {
  if (m_kServer) return true;
  {
    std::lock_guard lock(m_kMutex);
    // Stop leaves the flag set, so without this a restarted server would skip its delays.
    m_bStopping = false;
  }
  m_kServer = std::make_unique<httplib::Server>();
  // One request per connection, so Stop does not wait for idle keep-alive connections.
  m_kServer->set_keep_alive_max_count(1);
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    r.body = req.body;
    for (const auto& [n, v] : req.headers) r.headers.emplace_back(n, v);
    Response out;
    Serve(r, out);
    res.status = out.status;
    for (const auto& [n, v] : out.headers) res.set_header(n, v);
    res.set_content(out.body, out.contentType);
  };
  m_kServer->Get(".*", handle);
  m_kServer->Post(".*", handle);
  m_kServer->Put(".*", handle);
  m_kServer->Delete(".*", handle);
  int listenFd = -1;
  // Replaces the library's own option callback, hence the explicit call to the defaults. It runs
  // inside bind_to_any_port below, while listenFd is still in scope.
  m_kServer->set_socket_options([&listenFd](socket_t sock) {
    httplib::default_socket_options(sock);
    listenFd = sock;
  });
  m_iPort = m_kServer->bind_to_any_port("127.0.0.1");
  // The library listens with a backlog of 5; many simultaneous clients would see dropped SYNs
  // and a one-second retry, so widen it.
  if (m_iPort > 0 && listenFd >= 0) ::listen(listenFd, SOMAXCONN);
  if (m_iPort <= 0) {
    Log::Error("[HttpTestServer.Start] Could not bind 127.0.0.1.");
    // With the pointer empty, a later Start tries again instead of returning true at its first
    // check.
    m_kServer.reset();
    m_iPort = 0;
    return false;
  }
  // Cleared before the thread exists; clearing it afterwards could erase the thread's own true and
  // leave Stop waiting forever.
  m_bListenEnded = false;
  m_kThread = std::thread([this] {
    m_kServer->listen_after_bind();
    m_bListenEnded = true;
  });
  return true;
}

// Script and recorded requests survive a stop, so RequestCount goes on from its old total after a
// restart.
void HttpTestServer::Stop() {
  if (!m_kServer) return;
  {
    std::lock_guard lock(m_kMutex);
    m_bStopping = true;
  }
  m_kChanged.notify_all();
  // stop() is ignored until the listen thread runs (and must be called once only): wait for
  // the thread to run, however loaded the machine, so the join below cannot hang.
  while (!m_kServer->is_running() && !m_bListenEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!m_bListenEnded) m_kServer->stop();
  if (m_kThread.joinable()) m_kThread.join();
  m_kServer.reset();
  m_iPort = 0;
}

std::string HttpTestServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_iPort); }

void HttpTestServer::SetResponse(std::string method, std::string path, Response response) {
  SetHandler(std::move(method), std::move(path), [response = std::move(response)](const Request&) { return response; });
}

void HttpTestServer::SetHandler(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(m_kMutex);
  m_Script[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpTestServer::ClearScript() {
  std::lock_guard lock(m_kMutex);
  m_Script.clear();
}

void HttpTestServer::Serve(const Request& request, Response& out) {
  // The handler is copied out and run without the mutex, so it may itself call SetHandler or
  // Requests, and replacing it meanwhile does not destroy the running copy.
  Handler handler;
  {
    std::lock_guard lock(m_kMutex);
    // Recorded before the lookup and the delay: requests answered with 404 count too, and
    // WaitForRequests can return before the client has its reply.
    m_Requests.push_back(request);
    auto it = m_Script.find({request.method, request.path});
    if (it != m_Script.end()) handler = it->second;
  }
  m_kChanged.notify_all();
  if (!handler) {
    out.status = 404;
    out.body = "not found";
    out.contentType = "text/plain";
    return;
  }
  out = handler(request);
  if (out.delay.count() > 0) {
    std::unique_lock lock(m_kMutex);
    // New requests notify the same condition variable, but the predicate lets only Stop end the
    // delay early.
    m_kChanged.wait_for(lock, out.delay, [this] { return m_bStopping; });
  }
}

std::vector<HttpTestServer::Request> HttpTestServer::Requests() const {
  std::lock_guard lock(m_kMutex);
  return m_Requests;
}

std::vector<HttpTestServer::Request> HttpTestServer::RequestsTo(std::string_view path) const {
  std::lock_guard lock(m_kMutex);
  std::vector<Request> out;
  for (const Request& r : m_Requests)
    if (r.path == path) out.push_back(r);
  return out;
}

size_t HttpTestServer::RequestCount() const {
  std::lock_guard lock(m_kMutex);
  return m_Requests.size();
}

// Counts from construction, not from the call: with 2 requests recorded, a count of 3 waits for
// one more and a count of 2 returns at once. False means the limit passed first.
bool HttpTestServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_kMutex);
  return m_kChanged.wait_for(lock, limit, [&] { return m_Requests.size() >= count; });
}

}  // namespace pf
