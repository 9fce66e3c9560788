// The only way the web front end reaches the native half.
import { isNativeApp } from './commands';
import { installDragRegions } from './dragRegion';

export { invoke, op, isNativeApp, NOT_IN_APP, type NativeEvent } from './commands';
export { listen, type UnlistenFn } from './event';
export { appWindow } from './window';
export { openUrl, revealItemInDir } from './opener';
export { launchInfo, type LaunchInfo } from './launchInfo';
export { startPageMemoryRelease } from './pageMemory';
export { DRAG_REGION_ATTR, dragRegion, dragActionFor, installDragRegions } from './dragRegion';

// Inside the app, drag regions work as soon as anything imports the native area.
if (isNativeApp() && typeof document !== 'undefined') installDragRegions(document);
