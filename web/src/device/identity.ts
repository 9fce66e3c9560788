// This machine's identity as the page reports it to the cloud (sign-in, registration, the relay,
// presence, the bot pages): the machine hash, the device name and the operating system. Worked
// out once per run and cached.
import { invoke } from '../native';
import { safeLocalStorage, type DeviceInfo } from '../store';

export const MACHINE_HASH_KEY = 'machine_hash';
const UNKNOWN_DEVICE = 'Unknown Device';

/** What the identity is worked out from; replaceable in tests. */
export interface DeviceIdentityEnv {
  invoke: (cmd: string) => Promise<unknown>;
  platform: () => string;
  userAgent: () => string;
  hardwareConcurrency: () => number;
  screenSize: () => string;
  language: () => string;
}

const nav = () => (typeof navigator === 'undefined' ? undefined : navigator);

export const browserEnv: DeviceIdentityEnv = {
  invoke: (cmd) => invoke(cmd),
  platform: () => nav()?.platform ?? '',
  userAgent: () => nav()?.userAgent ?? '',
  hardwareConcurrency: () => nav()?.hardwareConcurrency ?? 0,
  screenSize: () => (typeof screen === 'undefined' ? '0x0' : `${screen.width}x${screen.height}`),
  language: () => nav()?.language ?? '',
};

function base64Utf8(text: string): string {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary);
}

/** One ask of the native command: its hash, or the empty text when it fails or answers nothing. */
async function askMachineHash(env: Pick<DeviceIdentityEnv, 'invoke'>): Promise<string> {
  try {
    const v = await env.invoke('get_machine_hash');
    return typeof v === 'string' ? v : '';
  } catch {
    return '';
  }
}

const UA_DEVICE_NAMES: [RegExp, string][] = [
  [/Windows/, 'Windows PC'],
  [/Mac/, 'Mac'],
  [/Linux/, 'Linux PC'],
  [/Android/, 'Android Device'],
  [/iPhone|iPad/, 'iOS Device'],
];

export class DeviceIdentity {
  private machineHash: string | null = null;
  private fromCommand: Promise<string> | null = null;
  private deviceName: string | null = null;

  constructor(private readonly env: DeviceIdentityEnv = browserEnv) {}

  /**
   * The machine hash as the native command answers it, with no fallback: the empty text when the
   * command fails. It does not change while the app runs, so the command is asked once and its
   * answer kept; callers asking at the same time share the one ask, and an empty answer is not
   * kept (the next caller asks again).
   */
  machineHashFromCommand(): Promise<string> {
    if (this.fromCommand) return this.fromCommand;
    const asked = askMachineHash(this.env);
    this.fromCommand = asked;
    void asked.then((hash) => {
      if (hash === '' && this.fromCommand === asked) this.fromCommand = null;
    });
    return asked;
  }

  async getMachineHash(): Promise<string> {
    if (this.machineHash) return this.machineHash;
    const fromNative = await this.machineHashFromCommand();
    if (fromNative) {
      safeLocalStorage.setItem(MACHINE_HASH_KEY, fromNative);
      return (this.machineHash = fromNative);
    }
    const stored = safeLocalStorage.getItem(MACHINE_HASH_KEY);
    if (stored && !stored.startsWith('machine_')) return (this.machineHash = stored);

    const raw = [
      this.env.platform(),
      String(this.env.hardwareConcurrency()),
      this.env.screenSize(),
      this.env.language(),
    ].join('|');
    const hash = 'browser-' + base64Utf8(raw).slice(0, 16);
    safeLocalStorage.setItem(MACHINE_HASH_KEY, hash);
    console.log('[deviceId] browser fallback machineHash:', hash);
    return (this.machineHash = hash);
  }

  async getDeviceName(): Promise<string> {
    if (this.deviceName) return this.deviceName;
    try {
      const v = await this.env.invoke('get_device_name');
      if (typeof v === 'string' && v !== '' && v !== UNKNOWN_DEVICE) return (this.deviceName = v);
    } catch {
      // fall back to the user agent
    }
    const ua = this.env.userAgent();
    const name = UA_DEVICE_NAMES.find(([re]) => re.test(ua))?.[1] ?? UNKNOWN_DEVICE;
    return (this.deviceName = name);
  }

  async getOS(): Promise<string> {
    return osFrom(this.env.platform(), this.env.userAgent());
  }
}

/** The operating system's name from the platform string, else from the user agent. */
export function osFrom(platform: string, ua: string): string {
  if (platform.includes('Win')) return 'Windows';
  if (platform.includes('Mac')) return 'macOS';
  if (platform.includes('Linux')) return 'Linux';
  if (platform.includes('Android')) return 'Android';
  if (platform.includes('iPhone') || platform.includes('iPad')) return 'iOS';
  if (ua.includes('Windows')) return 'Windows';
  if (ua.includes('Mac') && !ua.includes('iPhone')) return 'macOS';
  if (ua.includes('Linux') && !ua.includes('Android')) return 'Linux';
  if (ua.includes('Android')) return 'Android';
  if (ua.includes('iPhone') || ua.includes('iPad')) return 'iOS';
  return 'Unknown';
}

let shared = new DeviceIdentity();

export const getMachineHash = () => shared.getMachineHash();
/** The native machine hash only (no browser fallback), asked once per run; the empty text when it fails. */
export const machineHashFromCommand = () => shared.machineHashFromCommand();
export const getDeviceName = () => shared.getDeviceName();
export const getOS = () => shared.getOS();

const orEmpty = (read: () => Promise<string>) => read().then((v) => v || '', () => '');

/** The machine hash, or the empty text when it cannot be worked out (the sign-in screens send it so). */
export function machineHashOrEmpty(): Promise<string> {
  return orEmpty(getMachineHash);
}

/** All three parts at once; a part that cannot be worked out is left empty. */
export async function readDeviceIdentity(): Promise<DeviceInfo> {
  const [hash, name, os] = await Promise.all([orEmpty(getMachineHash), orEmpty(getDeviceName), orEmpty(getOS)]);
  return { machineHash: hash, deviceName: name, os };
}

/** Forgets the cached identity (tests, or a different environment). */
export function resetDeviceIdentity(env: DeviceIdentityEnv = browserEnv): void {
  shared = new DeviceIdentity(env);
}
