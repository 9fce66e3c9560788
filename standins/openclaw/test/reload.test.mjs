import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { handshake, http, makeHome, startGateway, writeConfig } from '../testing/harness.mjs';

const T = { timeout: 120000 };

test('a replaced openclaw.json is reloaded: the new token applies to new connections', T, async () => {
  const h = makeHome({ gateway: { auth: { token: 'old-token' } } });
  const gw = await startGateway(h.env);
  try {
    const kept = await handshake(gw.url, 'old-token');
    assert.equal(kept.hello.json.ok, true);
    const mark = gw.out.lines.length;
    writeConfig(h.home, { gateway: { auth: { token: 'new-token' } }, agents: { entries: { fresh: { name: 'Fresh' } } } });
    assert.match(await gw.out.waitFor(/config reloaded/, mark), /gateway token changed/);
    assert.equal((await handshake(gw.url, 'old-token')).hello.json.ok, false);
    const fresh = await handshake(gw.url, 'new-token');
    assert.equal(fresh.hello.json.ok, true);
    const list = await fresh.client.request('a', 'agents.list');
    assert.ok(list.payload.agents.some((a) => a.id === 'fresh'));
    // The connection made before the change stays up.
    assert.equal((await kept.client.request('h', 'health')).ok, true);
    await kept.client.close();
    await fresh.client.close();
  } finally {
    await gw.stop();
    h.cleanup();
  }
});

test('a damaged file keeps the previous configuration; a file edited in place is reloaded', T, async () => {
  const h = makeHome({ gateway: { auth: { token: 'a' } } });
  const gw = await startGateway(h.env);
  try {
    let mark = gw.out.lines.length;
    writeConfig(h.home, '{ "gateway": ');
    await gw.out.waitFor(/config reload failed/, mark);
    assert.equal((await handshake(gw.url, 'a')).hello.json.ok, true);

    mark = gw.out.lines.length;
    fs.writeFileSync(path.join(h.home, 'openclaw.json'), JSON.stringify({ gateway: { auth: { token: 'b' } } }, null, 2));
    await gw.out.waitFor(/config reloaded/, mark);
    assert.equal((await handshake(gw.url, 'b')).hello.json.ok, true);
    const state = await http(gw.port, 'GET', '/__state');
    assert.equal(state.json.reloads, 1);
  } finally {
    await gw.stop();
    h.cleanup();
  }
});

test('a configuration created after the start is picked up', T, async () => {
  const h = makeHome();
  fs.rmSync(h.home, { recursive: true });
  const gw = await startGateway(h.env);
  try {
    assert.equal((await handshake(gw.url, '')).hello.json.ok, true);
    const mark = gw.out.lines.length;
    fs.mkdirSync(h.home, { recursive: true });
    writeConfig(h.home, { gateway: { auth: { token: 'late' } } });
    await gw.out.waitFor(/config reloaded/, mark);
    assert.equal((await handshake(gw.url, '')).hello.json.ok, false);
  } finally {
    await gw.stop();
    h.cleanup();
  }
});
