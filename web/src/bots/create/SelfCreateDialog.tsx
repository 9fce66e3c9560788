// Creating a bot from scratch: the same form without templates or knowledge skills.
import { ModalShell } from '../../frame';
import { BotCreateForm } from './BotCreateForm';
import { selfIdentity, useCreateBotForm, type CreateDialogProps } from './useCreateBotForm';
import '../bots.css';

export function SelfCreateDialog(props: CreateDialogProps) {
  const form = useCreateBotForm(props);
  return (
    <ModalShell isOpen={props.isOpen} onClose={form.close} title="自主创建机器人" size="md" className="bot-dialog">
      <BotCreateForm
        form={form}
        avatarHint="点击上传头像"
        namePlaceholder="例如：小汐助手"
        identityLabel="Identity 设置"
        identityPlaceholder="请输入机器人的身份角色设定"
        onCreate={() => void form.create({ identityContent: selfIdentity })}
      />
    </ModalShell>
  );
}
