// This machine's identity as the page reports it to the cloud.
export {
  DeviceIdentity,
  MACHINE_HASH_KEY,
  browserEnv,
  getDeviceName,
  getMachineHash,
  getOS,
  machineHashFromCommand,
  machineHashOrEmpty,
  osFrom,
  readDeviceIdentity,
  resetDeviceIdentity,
  type DeviceIdentityEnv,
} from './identity';
