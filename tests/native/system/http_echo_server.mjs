// A loopback HTTP server for the pass-through tests, on two free ports (two origins). Prints
// "http://127.0.0.1:<a> http://127.0.0.1:<b>" once both listen.
//   /echo            {method, headers: [[name, value]…] as received, body: [bytes]}
//   /redirect        302 to /echo on the same origin
//   /away            302 to /echo on the other origin
//   /cookies         two set-cookie headers and a header holding UTF-8 text
//   /gzip            a gzip body with content-encoding gzip
//   /status/<code>   that status, empty body
// A request Node's parser refuses (an extension method such as "post") is answered 200 with
// {raw: the request's bytes as text}.
import http from 'node:http';
import zlib from 'node:zlib';

const servers = [];
function handler(req, res) {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const url = new URL(req.url, 'http://x');
    if (url.pathname === '/echo') {
      const headers = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      const body = JSON.stringify({ method: req.method, headers, body: [...Buffer.concat(chunks)] });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      return res.end(body);
    }
    if (url.pathname === '/redirect') {
      res.writeHead(302, { Location: '/echo' });
      return res.end();
    }
    if (url.pathname === '/away') {
      const other = servers.find((s) => s.address().port !== req.socket.localPort);
      res.writeHead(302, { Location: `http://127.0.0.1:${other.address().port}/echo` });
      return res.end();
    }
    if (url.pathname === '/cookies') {
      res.setHeader('Set-Cookie', ['a=1; Path=/', 'b=2; Path=/']);
      res.setHeader('X-Name', Buffer.from('汐朵', 'utf8').toString('latin1'));
      res.setHeader('X-Plain', 'ok\tfine');
      res.writeHead(200);
      return res.end('cookies');
    }
    if (url.pathname === '/gzip') {
      const gz = zlib.gzipSync(Buffer.from('compressed text'));
      res.writeHead(200, { 'Content-Encoding': 'gzip', 'Content-Length': gz.length });
      return res.end(gz);
    }
    const status = /^\/status\/(\d{3})$/.exec(url.pathname);
    if (status) {
      res.writeHead(Number(status[1]), 'Whatever');
      return res.end();
    }
    res.writeHead(404);
    res.end();
  });
}

function rawAnswer(err, socket) {
  if (!err.rawPacket || !socket.writable) return socket.destroy();
  const body = JSON.stringify({ raw: err.rawPacket.toString('latin1') });
  socket.end(`HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`);
}

for (let i = 0; i < 2; i++) servers.push(http.createServer(handler).on('clientError', rawAnswer));
await Promise.all(servers.map((s) => new Promise((r) => s.listen(0, '127.0.0.1', r))));
process.stdout.write(`${servers.map((s) => `http://127.0.0.1:${s.address().port}`).join(' ')}\n`);
