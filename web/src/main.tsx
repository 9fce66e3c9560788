import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import App from './frame/App';
import { provideAppServices } from './frame/appServices';
import { gatewayBridge, refreshLocalBotIds, useBotPresence, useHeartbeat, useServerSync } from './relay';
import './index.css';

// The relay drives the gateway connection, the cloud socket, the local bot list and presence.
provideAppServices({ gatewayBridge, useServerSync, refreshLocalBotIds, useHeartbeat, useBotPresence });

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
