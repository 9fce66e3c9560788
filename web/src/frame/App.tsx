// Application root: the start-up flow, then the main layout with its overlays (or the AI wizard first).
import { useEffect, useState } from 'react';
import { useAppStore } from '../store';
import { useAppServices } from './appServices';
import { ConfirmDialog } from './ConfirmDialog';
import { MainLayout } from './MainLayout';
import { AiConfigWizard, LoginScreen, RegisterDialog, SecretInputModal, SettingsModal, UpdateDialog } from './slots';
import { useCloudSession } from './startup/useCloudSession';
import { useFirstChannel } from './startup/useFirstChannel';
import { useGatewayStartup } from './startup/useGatewayStartup';
import { useLocalBotRefresh } from './startup/useLocalBotRefresh';
import { useVersionCheck } from './startup/useVersionCheck';
import { useWizardGate } from './startup/useWizardGate';
import { ToastHost } from './ToastHost';
import './App.css';

export default function App() {
  const services = useAppServices();
  // Start-up effects, in this order; each runs on its own.
  const { showWizard, completeWizard } = useWizardGate();
  useVersionCheck();
  const { updateInfo, platform } = services.useUpdateChecker(true);
  useFirstChannel();
  const serverSync = services.useServerSync();
  useCloudSession(serverSync.connect);
  useLocalBotRefresh();
  useGatewayStartup(showWizard);
  services.useHeartbeat();
  services.useBotPresence();

  const [registerOpen, setRegisterOpen] = useState(false);
  const [updateOpen, setUpdateOpen] = useState(false);
  useEffect(() => {
    if (updateInfo?.has_update) setUpdateOpen(true);
  }, [updateInfo]);

  const loggedIn = useAppStore((s) => s.serverUser !== null);
  const settingsOpen = useAppStore((s) => s.userSettingsOpen);
  const settingsSection = useAppStore((s) => s.userSettingsDefaultSection);
  const setUserSettingsOpen = useAppStore((s) => s.setUserSettingsOpen);

  console.log('[App] WebSocket connected:', serverSync.isConnected);

  if (showWizard) return <AiConfigWizard onComplete={completeWizard} />;

  return (
    <div className="app" data-testid="app-root" onContextMenu={(e) => e.preventDefault()}>
      <MainLayout />
      <SettingsModal
        isOpen={settingsOpen}
        onClose={() => setUserSettingsOpen(false)}
        defaultSection={settingsSection}
      />
      <SecretInputModal />
      {!loggedIn && !registerOpen ? <LoginScreen onSwitchToRegister={() => setRegisterOpen(true)} /> : null}
      <RegisterDialog
        isOpen={registerOpen}
        onClose={() => setRegisterOpen(false)}
        onSwitchToLogin={() => setRegisterOpen(false)}
      />
      {updateOpen && updateInfo ? (
        <UpdateDialog
          updateInfo={updateInfo}
          platform={platform}
          onClose={() => setUpdateOpen(false)}
          onUpdated={() => setUpdateOpen(false)}
        />
      ) : null}
      <ToastHost />
      <ConfirmDialog />
    </div>
  );
}
