import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { makeSandbox } from '../testing/kit.mjs';

const T = { timeout: 120000 };
const lines = (...msgs) => `${msgs.map((m) => (typeof m === 'string' ? m : JSON.stringify(m))).join('\n')}\n`;
const parse = (stdout) => stdout.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));

describe('mcp --client openclaw', () => {
  let sb;
  beforeEach(() => {
    sb = makeSandbox();
  });
  afterEach(() => sb.cleanup());

  test('answers initialize, tools/list, tools/call and ping in order, ignores notifications, ends with its input', T, async () => {
    const r = await sb.run(['mcp', '--client', 'openclaw'], {
      input: lines(
        { jsonrpc: '2.0', id: 1, method: 'initialize', params: { protocolVersion: '2025-03-26', capabilities: {}, clientInfo: { name: 'openclaw', version: '1' } } },
        { jsonrpc: '2.0', method: 'notifications/initialized' },
        { jsonrpc: '2.0', id: 2, method: 'tools/list' },
        { jsonrpc: '2.0', id: 'c', method: 'tools/call', params: { name: 'browser_navigate', arguments: { url: 'https://example.org' } } },
        { jsonrpc: '2.0', id: 3, method: 'tools/call', params: { name: 'browser_status', arguments: {} } },
        { jsonrpc: '2.0', id: 4, method: 'ping' },
      ),
    });
    assert.equal(r.code, 0, r.stderr);
    const out = parse(r.stdout);
    assert.deepEqual(out.map((m) => m.id), [1, 2, 'c', 3, 4]);
    assert.ok(out.every((m) => m.jsonrpc === '2.0'));
    assert.equal(out[0].result.protocolVersion, '2025-03-26');
    assert.deepEqual(out[0].result.serverInfo, { name: 'tidaro-chrome', version: '1.0.0' });
    assert.ok(out[0].result.capabilities.tools);
    const tools = out[1].result.tools;
    assert.ok(tools.length > 0 && tools.every((t) => typeof t.name === 'string' && t.inputSchema?.type === 'object'));
    assert.equal(out[2].result.isError, true);
    assert.match(out[3].result.content[0].text, /桥未运行/);
    assert.deepEqual(out[4].result, {});
    assert.deepEqual(sb.log().filter((e) => e.event === 'mcp-start').map((e) => e.client), ['openclaw']);
  });

  test('protocol errors: bad JSON, not a request, unknown method, unknown tool', T, async () => {
    const r = await sb.run(['mcp', '--client', 'openclaw'], {
      input: lines(
        '{not json',
        '[1,2]',
        { jsonrpc: '2.0', id: 7, method: 'resources/list' },
        { jsonrpc: '2.0', id: 8, method: 'tools/call', params: { name: 'rm_rf' } },
        { jsonrpc: '2.0', id: 9, result: {} },
      ),
    });
    assert.equal(r.code, 0);
    assert.deepEqual(parse(r.stdout).map((m) => [m.id, m.error.code]), [
      [null, -32700],
      [null, -32600],
      [7, -32601],
      [8, -32602],
    ]);
  });

  test('control: a server that fails at once, a server that never answers', T, async () => {
    const init = lines({ jsonrpc: '2.0', id: 1, method: 'initialize', params: {} });
    sb.setControl({ mcp: { exitCode: 4 } });
    const failed = await sb.run(['mcp', '--client', 'openclaw'], { input: init });
    assert.deepEqual([failed.code, failed.stdout], [4, '']);
    sb.setControl({ mcp: { silent: true } });
    const silent = await sb.run(['mcp', '--client', 'openclaw'], { input: init });
    assert.deepEqual([silent.code, silent.stdout], [0, '']);
  });
});
