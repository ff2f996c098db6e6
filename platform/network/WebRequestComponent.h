#pragma once
// The web-request service: starts GET and POST requests on the shared HTTP client
// (WebRequest). The caller holds the returned request until it is done; dropping it aborts
// the transfer and its callback does not run. Completions run on the main thread.
#include <memory>
#include <string>
#include <string_view>

#include "platform/framework/FrameworkComponent.h"
#include "platform/network/WebRequest.h"

namespace pf {

class WebRequestComponent : public FrameworkComponent {
 public:
  WebRequestComponent() { RegisterAs(this); }

  // Sends a GET to `url`; a refused URL fails the request like any other error.
  [[nodiscard]] std::shared_ptr<WebRequest> Get(std::string url, WebRequest::Completed onCompleted = {});
  // Sends `body` to `url`; `contentType` becomes the "Content-Type" header when not empty.
  [[nodiscard]] std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string_view contentType,
                                                 WebRequest::Completed onCompleted = {});
};

}  // namespace pf
