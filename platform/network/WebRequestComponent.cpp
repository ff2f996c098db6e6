/*
 * Builds a request, starts it before returning, and hands the caller the shared pointer.
 */
#include "platform/network/WebRequestComponent.h"

#include <utility>

namespace pf {

std::shared_ptr<WebRequest> WebRequestComponent::Get(std::string url, WebRequest::Completed onCompleted) {
  auto request = WebRequest::Get(std::move(url));
  request->SendWebRequest(std::move(onCompleted));
  return request;
}

std::shared_ptr<WebRequest> WebRequestComponent::Post(std::string url, std::string body, std::string_view contentType,
                                                      WebRequest::Completed onCompleted) {
  auto request = WebRequest::Post(std::move(url), std::move(body));
  // Set before the send, since SetRequestHeader returns false once the request is under way. An
  // empty type sets no header here.
  if (!contentType.empty()) request->SetRequestHeader("Content-Type", contentType);
  request->SendWebRequest(std::move(onCompleted));
  return request;
}

}  // namespace pf
