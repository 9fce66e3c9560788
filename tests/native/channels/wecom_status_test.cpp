/*
 * Asks for the WeCom channel status through a real client connected to a scripted gateway, and
 * checks that the payload, or the error of a call without a connection, comes back unchanged.
 */
#include <gtest/gtest.h>

#include "connect_support.h"
#include "gateway/channels/wecom_status.h"

namespace {

using namespace connection_test;
using core::Json;

// Runs the status coroutine to its end and captures either the value or the error text.
Result<Json> status(std::shared_ptr<gateway::connection::GatewayClient> client) {
  return run<Json>([client] { return gateway::channels::get_wecom_status(client); });
}

TEST(WecomStatus, AsksTheGatewayForTheWecomChannelAndAnswersThePayload) {
  TestGateway gw([](Peer& peer) {
    if (!accept_handshake(peer)) return;
    while (auto frame = peer.read_json()) {
      // The gateway answers ok only for this exact method and parameter object, so a wrong request
      // shows up as an error in the test.
      const bool wecom = (*frame)["method"] == "channels.status" && (*frame)["params"] == Json{{"channel", "wecom"}};
      Json res{{"type", "res"}, {"id", (*frame)["id"]}, {"ok", wecom}};
      if (wecom) res["payload"] = {{"channelAccounts", {{"wecom", Json::array({{{"accountId", "a"}, {"running", true}}})}}}};
      peer.send_json(res);
    }
  });
  auto client = new_client();
  EventLog events;
  // The connection must be up first; without it the request never reaches the scripted gateway.
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port())), "<no error>");
  auto r = status(client);
  ASSERT_TRUE(r.value) << r.error;
  EXPECT_EQ((*r.value)["channelAccounts"]["wecom"][0]["running"], true);
}

TEST(WecomStatus, WithoutAConnectionTheCallsErrorComesBackUnchanged) {
  EXPECT_EQ(error_of(status(new_client())), "Gateway not connected");
}

}  // namespace
