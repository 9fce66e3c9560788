#pragma once
// The WebSocket stream of one gateway connection: plain TCP, time-outs on the stream. All its
// operations run on one strand (its executor).
#include <utility>  // must precede the Asio headers (Boost 1.74 forgets it)
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <memory>

namespace gateway::connection {

using WsStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
using WsStreamPtr = std::shared_ptr<WsStream>;

}  // namespace gateway::connection
