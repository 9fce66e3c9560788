// The page's entry: the relay is wired, then the application root renders with the relay's
// services (the gateway connection, the cloud socket, the local bot list, heartbeat and presence)
// and the update checker. Once the page is idle, the screens not shown at start fetch their chunks.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import App from './frame/App';
import { AppServicesProvider, type AppServices } from './frame';
import {
  gatewayBridge,
  handleDMMessage,
  handleGroupMention,
  refreshLocalBotIds,
  startRelay,
  useBotPresence,
  useHeartbeat,
  useServerSync,
} from './relay';
import { useUpdateChecker } from './settings';
import { preloadScreensWhenIdle } from './shared';
import { invoke, startPageMemoryRelease } from './native';
import './index.css';

const relay = startRelay();
// After a busy spell (a burst of relayed messages) has gone quiet, the app collects the page's heap.
startPageMemoryRelease(() => void invoke('release_page_memory').catch((e) => console.warn('[pageMemory] release failed:', e)));

const services: Partial<AppServices> = {
  gateway: gatewayBridge,
  cloud: relay.serverSync,
  relay: { handleGroupMention, handleDMMessage, request: (method, params) => gatewayBridge.request(method, params) },
  useServerSync,
  refreshLocalBotIds,
  useHeartbeat,
  useBotPresence,
  useUpdateChecker,
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppServicesProvider services={services}>
      <App />
    </AppServicesProvider>
  </StrictMode>,
);

preloadScreensWhenIdle();
