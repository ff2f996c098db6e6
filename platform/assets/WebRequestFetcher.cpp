/*
 * Runs each GET as a WebRequest that stays in a pending list until it is answered. Finished takes
 * the entry out, turns the request's result into an HttpResponse and calls done. Whatever is still
 * pending at destruction is answered there instead, so a request leaves the list before its done
 * runs on either path.
 */
#include "platform/assets/WebRequestFetcher.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/network/WebRequest.h"

namespace pf {

WebRequestFetcher::WebRequestFetcher() : WebRequestFetcher(Options{}) {}

WebRequestFetcher::WebRequestFetcher(Options options) : options_(options) {}

WebRequestFetcher::~WebRequestFetcher() {
  std::vector<Pending> left = std::move(pending_);
  pending_.clear();
  for (auto& p : left) {
    p.request.reset();  // aborts the transfer; its callback does not run
    HttpResponse r;
    r.error = "cancelled";
    p.done(std::move(r));
  }
}

void WebRequestFetcher::Get(std::string url, Progress progress, Done done) {
  if (!done) return;
  auto request = WebRequest::Get(url);
  request->SetTimeout(options_.timeout);
  request->SetMaxResponseBytes(options_.maxBodyBytes);
  if (progress) request->SetProgressHandler(std::move(progress));
  pending_.push_back(Pending{std::move(url), request, std::move(done)});
  // The request lives in pending_, so the callback runs only while this fetcher does.
  request->SendWebRequest([this](WebRequest& r) { Finished(r); });
}

void WebRequestFetcher::Wait(std::string_view url, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Finished erases from pending_ while a request is waited on, so the loop below works on its own
  // shared pointers.
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (auto& p : pending_) {
    if (p.url == url) requests.push_back(p.request);
  }
  for (auto& r : requests) {
    // Requests with the same url share one limit: if the first uses 20 of 30 ms, the second gets
    // 10.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (!r->Wait(std::max(left, std::chrono::milliseconds(0)))) return;
  }
}

void WebRequestFetcher::Finished(WebRequest& request) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.request.get() == &request; });
  if (it == pending_.end()) return;
  // Taken out before done runs, because done may call Get, which can reallocate pending_. The
  // local entry also keeps the request alive meanwhile.
  Pending p = std::move(*it);
  pending_.erase(it);
  HttpResponse r;
  r.status = request.responseCode();
  switch (request.result()) {
    case WebRequest::Result::Success:
      r.ok = true;
      r.body = request.text();
      break;
    case WebRequest::Result::ProtocolError:
      r.error = Cat("HTTP status ", r.status);
      break;
    default:
      r.error = request.error();
      break;
  }
  p.done(std::move(r));
}

}  // namespace pf
