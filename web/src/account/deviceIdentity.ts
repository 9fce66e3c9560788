// This machine's identity as the sign-in screens report it; a part that cannot be worked out
// is left empty.
import { getDeviceName, getMachineHash, getOS } from '../relay/deviceIdentity';

export interface DeviceIdentity {
  machineHash: string;
  deviceName: string;
  os: string;
}

const orEmpty = (read: () => Promise<string>) => read().then((v) => v || '', () => '');

export function machineHash(): Promise<string> {
  return orEmpty(getMachineHash);
}

export async function readDeviceIdentity(): Promise<DeviceIdentity> {
  const [hash, name, os] = await Promise.all([orEmpty(getMachineHash), orEmpty(getDeviceName), orEmpty(getOS)]);
  return { machineHash: hash, deviceName: name, os };
}
