// The counters above a member list: online, offline, bots (only when there are any), everyone.
export interface MemberCountersProps {
  online: number;
  offline: number;
  bots?: number;
  total: number;
  testId?: string;
}

export function MemberCounters({ online, offline, bots = 0, total, testId }: MemberCountersProps) {
  return (
    <div className="admin-counters" data-testid={testId}>
      <span>
        <strong>{online}</strong> 在线
      </span>
      <span>
        <strong>{offline}</strong> 离线
      </span>
      {bots > 0 ? (
        <span>
          <strong>{bots}</strong> 机器人
        </span>
      ) : null}
      <span>
        共 <strong>{total}</strong> 名
      </span>
    </div>
  );
}
