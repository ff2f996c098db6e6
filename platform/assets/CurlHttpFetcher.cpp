/*
 * Runs queued GETs one at a time on a worker thread with libcurl. Get puts a job on the queue and
 * wakes Run, which takes the oldest, lets Fetch do the whole transfer and hands the result to the
 * job's done callback. The mutex guards the queue and the stopping flag, and is held neither
 * during a transfer nor during a callback, so a callback may call Get again.
 */
#include "platform/assets/CurlHttpFetcher.h"

#include <curl/curl.h>

#include "platform/core/Log.h"
#include "platform/network/CurlSetup.h"

namespace pf {
namespace {

struct Transfer {
  const HttpFetcher::Progress* progress;
  std::string body;
  uint64_t limit;
  bool tooLarge = false;
};

// Checks the limit before appending, so the body never grows past it: with a limit of 10 and 8
// bytes held, a chunk of 3 is refused. Returning fewer bytes than offered makes curl stop.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (*t->progress) (*t->progress)(static_cast<uint64_t>(now), static_cast<uint64_t>(total));
  return 0;
}

}  // namespace

CurlHttpFetcher::CurlHttpFetcher() : CurlHttpFetcher(Options{}) {}

CurlHttpFetcher::CurlHttpFetcher(Options options) : options_(options) {
  // Global curl setup has to come before the worker starts, as the worker creates curl handles.
  CurlSetup::GlobalInit();
  worker_ = std::thread([this] { Run(); });
}

CurlHttpFetcher::~CurlHttpFetcher() {
  std::deque<Job> left;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Emptying the queue under the lock lets the worker exit after its current job instead of
    // working through the rest. The jobs taken here are answered once it has been joined.
    left.swap(jobs_);
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (auto& job : left) {
    HttpResponse r;
    r.error = "cancelled";
    job.done(std::move(r));
  }
}

void CurlHttpFetcher::Get(std::string url, Progress progress, Done done) {
  if (!done) return;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(Job{std::move(url), std::move(progress), std::move(done)});
      wake_.notify_one();
      return;
    }
  }
  HttpResponse r;
  r.error = "cancelled";
  done(std::move(r));
}

void CurlHttpFetcher::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Waking with no jobs means stopping was requested.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    HttpResponse r = Fetch(job);
    job.done(std::move(r));
  }
}

HttpResponse CurlHttpFetcher::Fetch(const Job& job) {
  HttpResponse r;
  if (!IsAllowedUrl(job.url)) {
    r.error = "URL refused: plain http is allowed only to loopback hosts";
    Log::Error(Cat("[CurlHttpFetcher.Get] ", r.error, " (", job.url, ")"));
    return r;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "curl_easy_init failed";
    return r;
  }
  Transfer t{&job.progress, {}, options_.maxBodyBytes};
  CurlSetup::Apply(curl, job.url.c_str(), "http,https");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options_.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // Tested before the curl code, because the abort in OnWrite also shows up as a curl error and
  // would hide the real cause.
  if (t.tooLarge) {
    r.error = "response too large";
  } else if (code != CURLE_OK) {
    r.error = curl_easy_strerror(code);
  } else if (r.status < 200 || r.status >= 300) {
    r.error = Cat("HTTP status ", r.status);
  } else {
    r.ok = true;
    r.body = std::move(t.body);
  }
  return r;
}

}  // namespace pf
