/*
 * Holds the members of an auth reply and hands each name with a mutable reference to a visitor, so
 * one list of names can serve both reading and writing.
 */
#pragma once
// A successful auth reply.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/account/Roles.h"
#include "link/account/ServerInfo.h"

namespace hm {

struct AuthResult {
  using Json = nlohmann::ordered_json;

  std::string token;
  int64_t expire_time = 0;
  int last_server_id = 0;
  std::optional<ServerInfo> recommend;
  std::string list_url;
  std::optional<Roles> role;
  // Discarded while the reply has no such member ("login" is then not sent).
  Json login_with_data = Json(Json::value_t::discarded);
  std::vector<ServerInfo> server_list;
  std::string notify_url;

  // A JSON null counts as present: a reply with null login data still logs in, and the data goes
  // out as the text "null".
  bool HasLoginWithData() const { return !login_with_data.is_discarded(); }

  template <class V>
  void Visit(V& v) {
    v("token", token);
    v("expire_time", expire_time);
    v("last_server_id", last_server_id);
    v("recommend", recommend);
    v("list_url", list_url);
    v("role", role);
    v("login_with_data", login_with_data);
    v("server_list", server_list);
    v("notify_url", notify_url);
  }
};

}  // namespace hm
