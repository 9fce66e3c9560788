// "危险操作": account deletion.
import { TriangleAlert, UserX } from 'lucide-react';
import { SettingsCard } from '../../frame';
import { useDeleteAccount } from './useDeleteAccount';

export function DangerZone({ userId, onClose }: { userId: string; onClose: () => void }) {
  const deleteAccount = useDeleteAccount(userId, onClose);
  return (
    <SettingsCard className="danger-zone" titleClassName="danger-zone__title" icon={<TriangleAlert size={15} />} title="危险操作">
      <div className="security-row">
        <span className="security-row__icon danger-zone__icon">
          <UserX size={18} />
        </span>
        <div className="security-row__text">
          <span className="security-row__title">注销账号</span>
          <span className="security-row__detail">删除所有数据，此操作不可逆</span>
        </div>
        <button type="button" className="tdr-btn tdr-btn--danger" onClick={() => void deleteAccount()}>
          注销账号
        </button>
      </div>
    </SettingsCard>
  );
}
