// A minimal gateway for the supervisor's integration run: "gateway run ..." listens on
// 127.0.0.1:18789 and accepts connections; every other command line (doctor, ...) succeeds.
import net from 'node:net';

const [command] = process.argv.slice(2);
if (command === 'gateway') {
  const server = net.createServer((socket) => socket.end());
  server.on('error', (e) => {
    console.error(`fake gateway: ${e.message}`);
    process.exit(1);
  });
  server.listen(18789, '127.0.0.1', () => console.log('fake gateway listening'));
} else {
  process.exit(0);
}
