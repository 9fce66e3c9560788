// The end-to-end harness: import everything from here.
export { assertConfined, confinementProblem } from './guard.mjs';
export { startApp, stopAll, waitForPage, BROWSER_NAME } from './app.mjs';
export { invoke, invokeOperation, invokeDetached, postRaw, invokeMessage, bridgePresent } from './bridge.mjs';
export { waitFor, withTimeout } from './wait.mjs';
export { screenshot } from './screens.mjs';
export { readLog, logDir, stripAnsi } from './logs.mjs';
export { processAlive, parentOf, cmdlineOf, exeOf, pidsOfExe, descendsFrom } from './proc.mjs';
export { servePage, freePort } from './http.mjs';
export { buildDir, appBinary, screensDir } from './paths.mjs';
export * as x11 from './x11.mjs';
export { startCloud, stopClouds, cloudServerScript } from './cloud.mjs';
export { startProvider, stopProviders } from './provider.mjs';
export { startTrayHost } from './trayhost.mjs';
export {
  GATEWAY_PORT,
  GATEWAY_URL,
  runtimeDir,
  runtimeNode,
  runtimeScript,
  gatewayLogPath,
  readGatewayLog,
  listenersOf,
  portListening,
  sessionOf,
  isStandinGatewayCmdline,
  isAppGateway,
  findGateway,
  appGateways,
  gatewayControl,
  waitForGateway,
  connectionState,
  waitForConnectionState,
  signalGateway,
  stopGateways,
  startForeignListener,
} from './gateway.mjs';
export { login, DEMO_USER, byTestId, shown, findShown, testIdText, retype } from './login.mjs';
export { walkRows } from './rowWalk.mjs';
