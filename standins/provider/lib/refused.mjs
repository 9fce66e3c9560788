// A loopback port that nobody listens on, for the "connection refused" case: the system hands out
// a free port, which is closed again at once. Another program could take it meanwhile, which on a
// test machine's private loopback is rare enough to ignore.
import net from 'node:net';

export function refusedPort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}
