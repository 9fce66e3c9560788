import { act, fireEvent, render as rtlRender, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../native/testing';
import { resetAppStore, useAppStore } from '../store';
import type { ReactNode } from 'react';
import type { GatewayState } from '../relay';
import type { CloudConnection, GatewayConnection } from './appServices';
import { AppServicesProvider } from './AppServicesProvider';
import { StatusIndicator } from './StatusIndicator';
import { ToastHost } from './ToastHost';

let fake: FakeNativeApi | undefined;
let emitState: (state: GatewayState) => void;
let connection: GatewayConnection;

function gateway(initial: GatewayState) {
  let state = initial;
  const listeners = new Set<(s: GatewayState) => void>();
  emitState = (s) => {
    state = s;
    listeners.forEach((l) => l(s));
  };
  connection = {
    getState: () => state,
    onStateChange: (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    connect: async () => {},
  };
}

/** Renders with the test's gateway connection in the provider. */
const render = (ui: ReactNode) => rtlRender(<AppServicesProvider services={{ gateway: connection }}>{ui}</AppServicesProvider>);

const flush = () => act(async () => {});

beforeEach(() => resetAppStore());
afterEach(() => {
  fake?.uninstall();
  fake = undefined;
  vi.restoreAllMocks();
});

describe('StatusIndicator gateway part', () => {
  it.each([
    ['authenticated', 'Gateway', 'status-dot--ok'],
    ['connecting', '连接中...', 'status-dot--pending'],
    ['authenticating', '连接中...', 'status-dot--pending'],
    ['disconnected', 'GW离线', 'status-dot--offline'],
    ['error', 'GW离线', 'status-dot--offline'],
  ] as [GatewayState, string, string][])('%s', async (state, label, dot) => {
    fake = installFakeNativeApi({ commands: { get_gateway_diag: () => ({ state: 'Error', lastError: null }) } });
    gateway(state);
    render(<StatusIndicator />);
    await flush();
    const part = screen.getByText(label).closest('.status-indicator__part')!;
    expect(part.querySelector('.status-dot')!.classList.contains(dot)).toBe(true);
  });

  it.each([
    ['a real error is shown', 'error', 'connection refused', 'connection refused'],
    ['"无" means none', 'error', '无', null],
    ['an empty text means none', 'disconnected', '', null],
    ['no error', 'disconnected', null, null],
  ] as [string, GatewayState, string | null, string | null][])('%s', async (_name, state, lastError, shown) => {
    fake = installFakeNativeApi({ commands: { get_gateway_diag: () => ({ state: 'Error', lastError }) } });
    gateway(state);
    render(<StatusIndicator />);
    await flush();
    const el = document.querySelector('.status-indicator__error');
    expect(el?.textContent ?? null).toBe(shown);
    if (shown) expect(el!.getAttribute('title')).toBe(shown);
  });

  it('asks for diagnostics on entering a bad state and clears the error on a good one', async () => {
    fake = installFakeNativeApi({ commands: { get_gateway_diag: () => ({ state: 'Error', lastError: 'handshake failed' }) } });
    gateway('connecting');
    render(<StatusIndicator />);
    await flush();
    expect(fake.calls.some((c) => c.name === 'get_gateway_diag')).toBe(false);
    act(() => emitState('error'));
    await flush();
    expect(screen.getByText('handshake failed')).toBeTruthy();
    act(() => emitState('authenticated'));
    await flush();
    expect(screen.queryByText('handshake failed')).toBeNull();
  });

  it('stays quiet when the diagnostics command is missing', async () => {
    fake = installFakeNativeApi({});
    gateway('error');
    render(<StatusIndicator />);
    await flush();
    expect(screen.getByText('GW离线')).toBeTruthy();
    expect(document.querySelector('.status-indicator__error')).toBeNull();
  });

  it.each([
    ['with an error', 'boom', 'GW 诊断 · 状态 Error · 错误 boom'],
    ['without an error', '无', 'GW 诊断 · 状态 Error'],
  ])('a double click opens the developer tools and shows the diagnosis %s', async (_name, lastError, text) => {
    fake = installFakeNativeApi({
      commands: { get_gateway_diag: () => ({ state: 'Error', lastError }) },
      ops: { 'webview.internal_toggle_devtools': () => null },
    });
    gateway('error');
    render(
      <>
        <StatusIndicator />
        <ToastHost />
      </>,
    );
    await flush();
    fireEvent.doubleClick(screen.getByText('GW离线'));
    await flush();
    expect(fake.calls.some((c) => c.name === 'webview.internal_toggle_devtools')).toBe(true);
    expect(document.querySelector('.toast--info .toast__message')!.textContent).toBe(text);
  });
});

describe('StatusIndicator cloud part', () => {
  function cloudSocket(initial: boolean) {
    let on = initial;
    const listeners = new Set<(c: boolean) => void>();
    const cloud: CloudConnection = {
      isConnected: () => on,
      onConnectedChange: (l) => {
        listeners.add(l);
        return () => listeners.delete(l);
      },
    };
    const set = (next: boolean) => act(() => {
      on = next;
      listeners.forEach((l) => l(next));
    });
    return { cloud, set };
  }

  const cloudPart = () => screen.getByTestId('status-cloud');
  const dotOf = (el: Element) => el.querySelector('.status-dot')!.className;

  it.each([
    ['logged in, socket open', true, true, '服务器', 'status-dot--ok'],
    ['logged in, socket closed', true, false, '服务器离线', 'status-dot--offline'],
    ['logged out', false, false, '未登录', 'status-dot--offline'],
  ])('%s', (_name, loggedIn, open, label, dot) => {
    gateway('disconnected');
    if (loggedIn) useAppStore.setState({ serverUser: { id: 'u12345', username: '林' } });
    const { cloud } = cloudSocket(open);
    rtlRender(
      <AppServicesProvider services={{ gateway: connection, cloud }}>
        <StatusIndicator />
      </AppServicesProvider>,
    );
    expect(cloudPart().textContent).toBe(label);
    expect(dotOf(cloudPart())).toContain(dot);
  });

  it('goes off when the socket closes and comes back with it', () => {
    gateway('authenticated');
    useAppStore.setState({ serverUser: { id: 'u12345', username: '林' } });
    const { cloud, set } = cloudSocket(true);
    rtlRender(
      <AppServicesProvider services={{ gateway: connection, cloud }}>
        <StatusIndicator />
      </AppServicesProvider>,
    );
    expect(cloudPart().textContent).toBe('服务器');
    set(false);
    expect(cloudPart().textContent).toBe('服务器离线');
    expect(dotOf(cloudPart())).toContain('status-dot--offline');
    set(true);
    expect(cloudPart().textContent).toBe('服务器');
  });
});
