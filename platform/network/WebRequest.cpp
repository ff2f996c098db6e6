/*
 * Runs HTTP and file transfers on one background thread and hands their results to the main
 * thread. SendWebRequest checks the URL, builds a WebTransfer with its curl handle and queues it;
 * the worker loop adds it to a curl multi handle, drives it and turns its end into an Outcome.
 * Deliver stores that outcome and posts a completion, and either the post or a waiting caller
 * takes it and calls Finish. Request and worker share the WebTransfer, whose alive token tells
 * posted calls whether the request still exists.
 */
#include "platform/network/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/network/CurlSetup.h"

namespace pf {

// One transfer as the worker sees it. Filled on the main thread before it is handed over;
// afterwards `aborted`, the progress counters and the finished outcome are shared.
struct WebTransfer : std::enable_shared_from_this<WebTransfer> {
  CURL* easy = nullptr;
  // curl keeps a pointer to this list instead of copying it, so it must last as long as the handle
  // uses it.
  curl_slist* headers = nullptr;
  std::string body;
  uint64_t limit = 0;
  // Set by OnWrite and read by Outcome, both on the worker thread, so it needs no lock.
  bool tooLarge = false;
  bool file = false;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::atomic<bool> aborted{false};
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> total{0};
  std::atomic<bool> progressPosted{false};
  WebRequest* request = nullptr;   // dereferenced on the main thread only, while alive holds
  // Expires with the request's m_kAlive; after that the request pointer dangles.
  std::weak_ptr<bool> alive;

  // The outcome once the transfer has ended, until the main thread takes it.
  std::mutex mutex;
  std::condition_variable ended;
  std::optional<WebRequest::Outcome> outcome;

  // Empties the slot under the lock, so of the posted completion and Wait only the first gets the
  // outcome.
  std::optional<WebRequest::Outcome> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(outcome, std::nullopt);
  }

  ~WebTransfer() {
    // The handle goes first because it still points at the header list.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

class WebRequestWorker {
 public:
  static WebRequestWorker& Shared() {
    static WebRequestWorker worker;
    return worker;
  }

  void Start(std::shared_ptr<WebTransfer> t) {
    {
      std::lock_guard lock(m_kMutex);
      m_Incoming.push_back(std::move(t));
    }
    Wake();
  }
  // curl_multi_wakeup may be called from other threads. A call made before the worker reaches its
  // poll makes that poll return at once, so no wake-up is lost.
  void Wake() {
    if (m_pMulti) curl_multi_wakeup(m_pMulti);
  }

  // Keeps the outcome for Wait and posts its completion; whichever comes first finishes.
  static void Deliver(const std::shared_ptr<WebTransfer>& t, WebRequest::Outcome outcome) {
    {
      std::lock_guard lock(t->mutex);
      t->outcome = std::move(outcome);
    }
    t->ended.notify_all();
    MainThread::Post([t] {
      // The request is used and destroyed on this same thread, so it cannot vanish between this
      // check and Finish.
      if (!t->alive.lock()) return;
      if (auto o = t->Take()) t->request->Finish(std::move(*o));
    });
  }

  // Worker side: one pending progress post per transfer at a time.
  static void PostProgress(WebTransfer& t) {
    if (t.progressPosted.exchange(true)) return;
    MainThread::Post([weak = t.weak_from_this()] {
      auto t = weak.lock();
      if (!t) return;
      // Cleared before the counters are read, so a change arriving after the read posts again
      // instead of being lost.
      t->progressPosted = false;
      if (t->alive.lock()) t->request->Progress(t->received, t->total);
    });
  }

 private:
  WebRequestWorker() {
    CurlSetup::GlobalInit();
    m_pMulti = curl_multi_init();
    if (m_pMulti == nullptr) {
      Log::Error("[WebRequest] curl_multi_init failed.");
      return;
    }
    m_kThread = std::thread([this] { Run(); });
  }

  ~WebRequestWorker() {
    {
      std::lock_guard lock(m_kMutex);
      m_bStop = true;
    }
    Wake();
    // After the join no other thread uses m_Active. Each handle must then leave the multi handle
    // before its transfer frees it.
    if (m_kThread.joinable()) m_kThread.join();
    for (auto& [easy, t] : m_Active) curl_multi_remove_handle(m_pMulti, easy);
    m_Active.clear();
    if (m_pMulti) curl_multi_cleanup(m_pMulti);
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<WebTransfer>> incoming;
      {
        std::lock_guard lock(m_kMutex);
        if (m_bStop) return;
        // Takes the whole queue in one step, so the lock is not held while curl works.
        incoming.swap(m_Incoming);
      }
      for (auto& t : incoming) {
        // No outcome is needed: Abort finishes the request itself, or the request is gone.
        if (t->aborted) continue;
        if (curl_multi_add_handle(m_pMulti, t->easy) != CURLM_OK) {
          Deliver(t, {WebRequest::Result::ConnectionError, 0, {}, "could not start the transfer"});
          continue;
        }
        m_Active.emplace(t->easy, std::move(t));
      }
      for (auto it = m_Active.begin(); it != m_Active.end();) {
        if (it->second->aborted) {
          // Must come before the erase, which may drop the last reference and free the handle.
          curl_multi_remove_handle(m_pMulti, it->first);
          it = m_Active.erase(it);
        } else {
          ++it;
        }
      }
      int running = 0;
      curl_multi_perform(m_pMulti, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m_pMulti, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = m_Active.find(msg->easy_handle);
        if (it == m_Active.end()) continue;
        // Keeps the transfer alive past the erase, since its request may already have let go of
        // it.
        std::shared_ptr<WebTransfer> t = std::move(it->second);
        m_Active.erase(it);
        // Read before the handle is removed, because removal invalidates msg.
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(m_pMulti, t->easy);
        if (!t->aborted) Deliver(t, Outcome(*t, code));
      }
      // Sleeps until curl has work, a Wake arrives or one second passes; the loop then rereads the
      // stop flag, the queue and the abort flags.
      curl_multi_poll(m_pMulti, nullptr, 0, 1000, nullptr);
    }
  }

  static WebRequest::Outcome Outcome(WebTransfer& t, CURLcode code) {
    WebRequest::Outcome o;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &o.status);
    curl_off_t received = 0;
    curl_off_t total = 0;
    curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    o.received = static_cast<uint64_t>(std::max<curl_off_t>(received, 0));
    // curl reports an unknown length as -1, which becomes 0 here.
    o.total = static_cast<uint64_t>(std::max<curl_off_t>(total, 0));
    // Tested before the curl code, because stopping an oversized response makes curl report a
    // write error, which would otherwise pass for a connection error.
    if (t.tooLarge) {
      o.result = WebRequest::Result::DataProcessingError;
      o.error = "response too large";
    } else if (code != CURLE_OK) {
      o.result = WebRequest::Result::ConnectionError;
      o.error = t.errbuf[0] != '\0' ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
    } else if (!t.file && (o.status < 200 || o.status >= 300)) {
      // File transfers skip this test as they have no HTTP status. 204 succeeds, while 301 and 404
      // end here with their body kept.
      o.result = WebRequest::Result::ProtocolError;
      o.error = Cat("HTTP ", o.status);
      o.body = std::move(t.body);
    } else {
      o.result = WebRequest::Result::Success;
      o.body = std::move(t.body);
    }
    return o;
  }

  std::mutex m_kMutex;
  // Guarded by m_kMutex, as is m_bStop.
  std::vector<std::shared_ptr<WebTransfer>> m_Incoming;
  bool m_bStop = false;
  CURLM* m_pMulti = nullptr;
  std::map<CURL*, std::shared_ptr<WebTransfer>> m_Active;  // worker thread only
  std::thread m_kThread;
};

namespace {

// With a limit of 10 and 8 bytes stored, 2 more fit but 3 end the transfer. An abort also ends it,
// but leaves tooLarge false.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<WebTransfer*>(user);
  const size_t n = size * count;
  if (t->aborted || t->body.size() + n > t->limit) {
    t->tooLarge = !t->aborted;
    return 0;  // ends the transfer
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<WebTransfer*>(user);
  const auto n = static_cast<uint64_t>(std::max<curl_off_t>(now, 0));
  const auto of = static_cast<uint64_t>(std::max<curl_off_t>(total, 0));
  // Both exchanges must run, so they stand in separate statements; joined by || the second store
  // could be skipped.
  const bool moved = t->received.exchange(n) != n;
  const bool sized = t->total.exchange(of) != of;
  if (moved || sized) WebRequestWorker::PostProgress(*t);
  return 0;
}

// A line break would begin another header line, and a NUL would cut the C string given to curl.
// Values may be empty or hold colons and blanks; names may not.
bool ValidHeaderText(std::string_view s, bool name) {
  if (name && s.empty()) return false;
  for (char c : s) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
    if (name && (c == ':' || c == ' ' || c == '\t')) return false;
  }
  return true;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for most negative values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "localhost", "[::1]" or 127.x.y.z in four decimal parts of 0..255 without leading zeros.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (host.substr(0, 4) != "127.") return false;
  int parts = 0;
  size_t i = 0;
  for (;;) {
    const size_t dot = host.find('.', i);
    const std::string_view part = host.substr(i, dot == std::string_view::npos ? host.npos : dot - i);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    int v = 0;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    i = dot + 1;
  }
  return parts == 4;
}

// The host as written in the URL, lower case: the parser rewrites short and numeric IPv4
// forms ("127.1" becomes "127.0.0.1"), so the loopback check looks at both.
std::string WrittenHost(std::string_view url) {
  const size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view authority = url.substr(start + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return {};
  const size_t end = authority.front() == '[' ? authority.find(']') : authority.find(':');
  if (end == std::string_view::npos) return Lower(std::string(authority));
  return Lower(std::string(authority.substr(0, authority.front() == '[' ? end + 1 : end)));
}

// Scheme ("http", "https", "file") of an allowed URL, else empty.
std::string AllowedScheme(std::string_view url) {
  // The explicit length 5 keeps the NUL in the searched set; a plain literal would end before it.
  if (url.find_first_of(std::string_view("\r\n\t \0", 5)) != std::string_view::npos) return {};
  CURLU* u = curl_url();
  if (u == nullptr) return {};
  std::string out;
  const std::string text(url);
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* user = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    curl_url_get(u, CURLUPART_USER, &user, 0);
    const std::string s = scheme ? Lower(scheme) : std::string();
    const std::string h = host ? Lower(host) : std::string();
    if (user == nullptr) {
      if (s == "https" && !h.empty()) out = s;
      if (s == "http" && IsLoopbackHost(h) && WrittenHost(url) == h) out = s;
      if (s == "file" && (h.empty() || h == "localhost")) out = s;
    }
    // curl leaves these strings for the caller to free; s and h hold copies.
    curl_free(scheme);
    curl_free(host);
    curl_free(user);
  }
  curl_url_cleanup(u);
  return out;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>("GET", std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  return std::make_shared<WebRequest>("POST", std::move(url), std::move(body));
}

WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : m_Method(std::move(method)), m_Url(std::move(url)), m_Body(std::move(body)) {}

WebRequest::~WebRequest() {
  // Only flags the transfer, as the worker may still be using it. m_kAlive dies with the request,
  // which silences completions already posted.
  if (m_kTransfer && !IsDone()) {
    m_kTransfer->aborted = true;
    WebRequestWorker::Shared().Wake();
  }
}

bool WebRequest::IsAllowedUrl(std::string_view url) { return !AllowedScheme(url).empty(); }

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (m_bSent) {
    Log::Error(Cat("[WebRequest.SetRequestHeader] Request already sent: ", name));
    return false;
  }
  if (!ValidHeaderText(name, true) || !ValidHeaderText(value, false)) {
    Log::Error(Cat("[WebRequest.SetRequestHeader] Refused header: ", ValidHeaderText(name, true) ? name : "(invalid name)"));
    return false;
  }
  // Header names ignore case: setting "accept" after "Accept" replaces the value and keeps the
  // first spelling.
  const std::string key = Lower(std::string(name));
  for (auto& [n, v] : m_Headers) {
    if (Lower(n) == key) {
      v.assign(value);
      return true;
    }
  }
  m_Headers.emplace_back(std::string(name), std::string(value));
  return true;
}

bool WebRequest::SendWebRequest(Completed onCompleted) {
  if (m_bSent) return false;
  // Set before the checks, so a refused URL also uses up the request; a return of true does not
  // mean the URL was accepted.
  m_bSent = true;
  m_OnCompleted = std::move(onCompleted);

  auto t = std::make_shared<WebTransfer>();
  t->request = this;
  t->alive = m_kAlive;
  t->limit = m_MaxBytes;
  // Set before the early returns, so Wait can pick up a refusal too.
  m_kTransfer = t;
  // First use builds the worker, which runs CurlSetup::GlobalInit before the curl_easy_init below.
  WebRequestWorker& worker = WebRequestWorker::Shared();

  std::string scheme = AllowedScheme(m_Url);
  if (scheme == "file" && m_Method != "GET") scheme.clear();  // file URLs are read-only
  if (scheme.empty()) {
    Log::Error(Cat("[WebRequest] Refused URL (plain http only to loopback hosts): ", m_Url));
    WebRequestWorker::Deliver(t, {Result::ConnectionError, 0, {}, "URL refused"});
    return true;
  }
  t->file = scheme == "file";
  t->easy = curl_easy_init();
  if (t->easy == nullptr) {
    WebRequestWorker::Deliver(t, {Result::ConnectionError, 0, {}, "curl_easy_init failed"});
    return true;
  }
  CURL* c = t->easy;
  CurlSetup::Apply(c, m_Url.c_str(), scheme.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t->errbuf);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
  // curl gets a bare pointer; the worker's reference to the transfer keeps it valid while the
  // handle is active.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, t.get());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(m_Timeout.count()));
  if (m_Method == "POST") {
    // The size must be set before the copy: without it curl would measure the body as a C string
    // and stop at a NUL. The copy frees the transfer from m_Body's lifetime.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Body.size()));
    curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, m_Body.c_str());
    // A name with nothing after the colon removes curl's own header, so a large POST does not wait
    // for a "100 Continue" answer.
    t->headers = curl_slist_append(t->headers, "Expect:");
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : m_Headers) {
    // curl sends an empty header only when written as "name;", since "name:" would remove it.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    t->headers = curl_slist_append(t->headers, line.c_str());
  }
  if (t->headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->headers);
  // From here the worker thread uses the curl handle, so all options must be set before this call.
  worker.Start(std::move(t));
  return true;
}

void WebRequest::Abort() {
  if (!m_bSent || IsDone()) return;
  if (m_kTransfer) m_kTransfer->aborted = true;
  WebRequestWorker::Shared().Wake();
  // Runs the callback inside this call. An outcome the worker has already posted is then ignored,
  // because the request is done.
  Finish({Result::ConnectionError, 0, {}, "Request aborted"});
}

bool WebRequest::Wait(std::chrono::milliseconds limit) {
  if (IsDone() || !m_kTransfer) return IsDone();
  // Finish resets m_kTransfer and its callback may destroy this request, so the local reference
  // keeps the transfer valid and no member is used after Finish.
  std::shared_ptr<WebTransfer> t = m_kTransfer;
  {
    std::unique_lock lock(t->mutex);
    if (!t->ended.wait_for(lock, limit, [&] { return t->outcome.has_value(); })) return false;
  }
  if (auto o = t->Take()) Finish(std::move(*o));
  return true;
}

void WebRequest::Progress(uint64_t received, uint64_t total) {
  // A late post can arrive after completion; it must not overwrite the final counts.
  if (IsDone() || (received == m_Received && total == m_Total)) return;
  m_Received = received;
  m_Total = total;
  if (m_OnProgress) m_OnProgress(received, total);
}

void WebRequest::Finish(Outcome outcome) {
  if (IsDone()) return;
  // Final counts are stored without calling the progress handler, so its last call may show less.
  // After an abort both are 0.
  m_Received = outcome.received;
  m_Total = outcome.total;
  m_Result = outcome.result;
  m_ResponseCode = outcome.status;
  m_Text = std::move(outcome.body);
  m_Error = std::move(outcome.error);
  // Frees this side's hold before the callback; outcomes still posted hold their own reference.
  m_kTransfer.reset();
  if (m_OnCompleted) {
    // Moved to a local, because the callback may destroy this request and with it the member being
    // run.
    Completed done = std::move(m_OnCompleted);
    done(*this);
  }
}

}  // namespace pf
