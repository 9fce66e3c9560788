// Whether the AI configuration wizard stands in front of the main layout. It is shown until the
// start-up check finds a gateway token and a configured provider, or until the wizard completes.
import { useCallback, useEffect, useState } from 'react';
import { invoke } from '../../native';
import { isGatewayToken, PROVIDER_TIMEOUT_MS, raceTimeout, TOKEN_TIMEOUT_MS } from './raceTimeout';

/** True when the wizard can be skipped. Never fails. */
export async function providerReady(): Promise<boolean> {
  let token: unknown;
  try {
    token = await raceTimeout(invoke('get_openclaw_token'), TOKEN_TIMEOUT_MS, 'get_openclaw_token');
  } catch {
    console.warn('[App] Token check failed, showing wizard');
    return false;
  }
  if (!isGatewayToken(token)) return false;
  try {
    const configured = await raceTimeout(invoke('has_ai_provider'), PROVIDER_TIMEOUT_MS, 'has_ai_provider');
    if (configured !== true) return false;
    console.log('[App] AI provider configured, skipping wizard');
    return true;
  } catch {
    console.warn('[App] has_ai_provider failed, showing wizard');
    return false;
  }
}

export function useWizardGate(): { showWizard: boolean; completeWizard: () => void } {
  const [showWizard, setShowWizard] = useState(true);

  useEffect(() => {
    let live = true;
    void providerReady().then((ready) => {
      if (live && ready) setShowWizard(false);
    });
    return () => {
      live = false;
    };
  }, []);

  const completeWizard = useCallback(() => {
    console.log('[App] AI Wizard completed, reconnecting Gateway...');
    setShowWizard(false);
  }, []);

  return { showWizard, completeWizard };
}
