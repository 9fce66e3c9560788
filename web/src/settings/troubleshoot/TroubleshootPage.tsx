// Settings page "troubleshoot": the repair actions in the order to try them; each starts its
// script in a new terminal window.
import { Activity, AlertTriangle, KeyRound, Network, Wrench, type LucideIcon } from 'lucide-react';
import { SettingsCard } from '../../frame';
import { actionEnabled, GATEWAY_REPAIR_ACTIONS, KEY_REPAIR_ACTIONS, type RepairAction } from './repairActions';
import { useRepairActions, type RepairActions } from './useRepairActions';
import { PageHead } from '../ui/PageHead';
import '../ui/systemPages.css';
import './troubleshoot.css';

function ActionGroup({ title, icon: Icon, actions, r }: { title: string; icon: LucideIcon; actions: readonly RepairAction[]; r: RepairActions }) {
  return (
    <SettingsCard className="sys-group" icon={<Icon size={16} />} title={title}>
      <ul className="repair-list">
        {actions.map((a) => {
          const enabled = actionEnabled(a.id, r.available, r.offered, r.starting);
          return (
            <li key={a.id} className="repair-row" data-testid={`repair-${a.id}`}>
              <span className={`sys-row__icon repair-row__icon${a.danger ? ' is-danger' : ''}`}>
                <Wrench size={16} />
              </span>
              <span className="repair-row__text">
                <span className="repair-row__label" title={a.label}>
                  {a.label}
                </span>
                <span className="repair-row__desc" title={a.desc}>
                  {a.desc}
                </span>
              </span>
              <button
                type="button"
                className={`repair-run${a.danger ? ' repair-run--danger' : ''}`}
                data-testid={`repair-run-${a.id}`}
                disabled={!enabled}
                onClick={() => void r.run(a)}
              >
                {r.starting === a.id ? '启动中…' : '执行'}
              </button>
            </li>
          );
        })}
      </ul>
    </SettingsCard>
  );
}

export function TroubleshootPage() {
  const r = useRepairActions();
  return (
    <div className="settings-page sys-page" data-testid="troubleshoot-page">
      <PageHead icon={<Activity size={20} />} title="异常处理" subtitle="连不上 / 报错时，按下面的顺序自助排查" />
      <p className="sys-note">点击「执行」后，会弹出一个新的终端窗口自动修复，请按窗口里的提示操作。</p>
      {r.available === false ? (
        <div className="sys-warning" role="alert" data-testid="repair-missing">
          <AlertTriangle size={16} />
          未找到修复脚本目录，请先更新到最新版汐朵。
        </div>
      ) : null}
      <ActionGroup title="Gateway 连不上" icon={Network} actions={GATEWAY_REPAIR_ACTIONS} r={r} />
      <ActionGroup title="模型 Key 不认" icon={KeyRound} actions={KEY_REPAIR_ACTIONS} r={r} />
    </div>
  );
}
