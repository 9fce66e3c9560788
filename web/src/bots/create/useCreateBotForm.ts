// The state and the create action shared by the two creation dialogs.
import { useCallback, useState } from 'react';
import { cloudClient, type BotAccount } from '../../cloud';
import { getMachineHash } from '../../device';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { AGENT_ID_RULE_TEXT, agentIdInput, bareIdentity, isValidAgentId } from '../identity';
import { localAgents } from '../localAgents';
import { createBotWithAgent, PARTIAL_CREATE_WARNING } from './createBot';

export interface CreateDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: (bot: BotAccount) => void;
  userId: string;
  machineHash?: string;
  deviceName?: string;
}

export interface CreatePlan {
  /** The identity file's text for the agent. */
  identityContent: (identityText: string, name: string) => string;
  knowledgeCode?: string;
}

/** Reads a picture into a data address (the fallback when the upload fails). */
const dataUrlOf = (file: File) =>
  new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });

export function useCreateBotForm(props: CreateDialogProps) {
  const { onClose, onSuccess, userId, machineHash, deviceName } = props;
  const [avatarUrl, setAvatarUrl] = useState('');
  const [name, setName] = useState('');
  const [agentId, setAgentIdRaw] = useState('');
  const [identityText, setIdentityText] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const reset = useCallback(() => {
    setAvatarUrl('');
    setName('');
    setAgentIdRaw('');
    setIdentityText('');
    setError('');
  }, []);

  const close = useCallback(() => {
    reset();
    onClose();
  }, [reset, onClose]);

  const setAgentId = useCallback((text: string) => setAgentIdRaw(agentIdInput(text)), []);

  const uploadAvatar = useCallback(async (file: File) => {
    try {
      const answer = await cloudClient.uploadBotAvatar(file);
      if (typeof answer?.url === 'string' && answer.url) return setAvatarUrl(answer.url);
      throw new Error('Upload failed');
    } catch (e) {
      console.warn('[CreateBot] avatar upload failed, using the picture inline:', errorText(e));
      setAvatarUrl(await dataUrlOf(file).catch(() => ''));
    }
  }, []);

  const canCreate = name.trim() !== '' && agentId.trim() !== '' && !busy;

  const create = useCallback(
    async (plan: CreatePlan) => {
      const trimmedName = name.trim();
      const id = agentId.trim();
      if (!trimmedName || !id || !userId) return;
      if (!isValidAgentId(id)) return setError(AGENT_ID_RULE_TEXT);
      setBusy(true);
      setError('');
      try {
        const hash = machineHash ?? (await getMachineHash());
        const result = await createBotWithAgent(cloudClient, localAgents, {
          userId,
          name: trimmedName,
          agentId: id,
          avatarUrl,
          soul: identityText.trim(),
          identityContent: plan.identityContent(identityText, trimmedName),
          machineHash: hash ?? '',
          deviceName: deviceName ?? '',
          knowledgeCode: plan.knowledgeCode,
        });
        if (result.localFailed) showToast(PARTIAL_CREATE_WARNING, 'error');
        else showToast('机器人已创建', 'success');
        onSuccess(result.bot);
        close();
      } catch (e) {
        console.error('Failed to create bot:', e);
        setError(errorText(e, '创建失败，请重试'));
      } finally {
        setBusy(false);
      }
    },
    [name, agentId, userId, machineHash, avatarUrl, identityText, deviceName, onSuccess, close],
  );

  return {
    avatarUrl,
    setAvatarUrl,
    name,
    setName,
    agentId,
    setAgentId,
    identityText,
    setIdentityText,
    error,
    busy,
    canCreate,
    uploadAvatar,
    create,
    close,
  };
}

export type CreateBotForm = ReturnType<typeof useCreateBotForm>;

/** Self creation: the text as written, or the bare identity file. */
export const selfIdentity = (text: string, name: string) => text.trim() || bareIdentity(name);
