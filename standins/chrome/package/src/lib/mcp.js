// "mcp --client <name>": an MCP server over standard input and output (JSON-RPC 2.0, one message
// per line). It answers initialize, ping, tools/list and tools/call; its tools report that no
// browser is connected. Standard output carries only protocol messages; it ends with its input.
//
// Control "mcp": {"exitCode": N (exit at once), "silent": true (read, never answer)}
import readline from 'node:readline';
import { control, note } from './control.js';
import { packageVersion, readBridgeFile } from './paths.js';

export const PROTOCOL_VERSION = '2025-06-18';

export const TOOLS = [
  {
    name: 'browser_status',
    description: '查看汐朵浏览器控件的桥和 Chrome 扩展是否在线',
    inputSchema: { type: 'object', properties: {}, additionalProperties: false },
  },
  {
    name: 'browser_navigate',
    description: '在用户的 Chrome 中打开一个网址',
    inputSchema: { type: 'object', properties: { url: { type: 'string', description: '要打开的网址' } }, required: ['url'], additionalProperties: false },
  },
  {
    name: 'browser_snapshot',
    description: '读取当前标签页的文字内容',
    inputSchema: { type: 'object', properties: {}, additionalProperties: false },
  },
];

const NOT_CONNECTED = 'Chrome 扩展未连接：请先在 Chrome 中加载汐朵浏览器控件';

function callTool(params) {
  const tool = TOOLS.find((t) => t.name === params?.name);
  if (!tool) return { error: { code: -32602, message: `unknown tool: ${params?.name}` } };
  if (tool.name === 'browser_status') {
    const b = readBridgeFile();
    const text = b ? `桥在运行（pid ${b.pid}，版本 ${b.version ?? '?'}）；${NOT_CONNECTED}` : `桥未运行；${NOT_CONNECTED}`;
    return { result: { content: [{ type: 'text', text }], isError: false } };
  }
  return { result: { content: [{ type: 'text', text: NOT_CONNECTED }], isError: true } };
}

/** The answer to one parsed message: {result} or {error}, or null for a notification. */
export function answer(msg, client) {
  const { method, params } = msg;
  switch (method) {
    case 'initialize':
      return {
        result: {
          protocolVersion: typeof params?.protocolVersion === 'string' ? params.protocolVersion : PROTOCOL_VERSION,
          capabilities: { tools: { listChanged: false } },
          serverInfo: { name: 'tidaro-chrome', version: packageVersion() },
          instructions: `汐朵浏览器控件（开发替身），客户端 ${client}`,
        },
      };
    case 'ping':
      return { result: {} };
    case 'tools/list':
      return { result: { tools: TOOLS } };
    case 'tools/call':
      return callTool(params);
    default:
      return { error: { code: -32601, message: `method not found: ${method}` } };
  }
}

export function runMcp(args) {
  const i = args.indexOf('--client');
  const client = i >= 0 && args[i + 1] ? args[i + 1] : 'unknown';
  note({ event: 'mcp-start', client });
  const c = control('mcp');
  if (c.exitCode) {
    process.stderr.write(`tidaro-chrome mcp: failed (stand-in control)\n`);
    return Promise.resolve(Number(c.exitCode));
  }
  const send = (obj) => process.stdout.write(`${JSON.stringify({ jsonrpc: '2.0', ...obj })}\n`);
  const rl = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  rl.on('line', (line) => {
    if (!line.trim() || c.silent === true) return;
    let msg;
    try {
      msg = JSON.parse(line);
    } catch {
      send({ id: null, error: { code: -32700, message: 'parse error' } });
      return;
    }
    const isObject = msg !== null && typeof msg === 'object' && !Array.isArray(msg);
    if (isObject && msg.method === undefined && ('result' in msg || 'error' in msg)) return; // a response: we ask nothing
    if (!isObject || typeof msg.method !== 'string') {
      send({ id: isObject ? (msg.id ?? null) : null, error: { code: -32600, message: 'invalid request' } });
      return;
    }
    if (msg.id === undefined || msg.id === null) return; // a notification
    send({ id: msg.id, ...answer(msg, client) });
  });
  return new Promise((resolve) => rl.on('close', () => resolve(0)));
}
