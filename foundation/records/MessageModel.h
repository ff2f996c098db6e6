#pragma once
// The notification store of the main screen: what the world-map scene records from "msg_push"
// until the notification feed starts and takes the sustained sets over. Static members only,
// never emptied for the life of the process; main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

class MessageModel {
 public:
  // A message entry: the push's elements (element 0 the message id, element 1 its payload),
  // then the server time of arrival in unix seconds.
  using Message = std::vector<nlohmann::ordered_json>;

  // Mail messages, at most three with the same message id.
  static inline std::vector<Message> MailMessages;
  // Sustained warnings: troop guid -> 1.
  static inline std::map<int64_t, int32_t> SusMessagesWarning;
  // Sustained errors: cell code x * 10000 + y (64-bit) -> count.
  static inline std::map<int64_t, int32_t> SusMessagesError;
};

}  // namespace hm
