// "停止工作": aborts the runs of the bots working in the conversation.
import { useStopWork } from './useStopWork';

export function StopWorkButton({ channelId }: { channelId: string }) {
  const { stopping, stop } = useStopWork(channelId);
  return (
    <button type="button" className="stop-work" data-testid="stop-work" disabled={stopping} onClick={() => void stop()}>
      {stopping ? <span className="spinner spinner--small" /> : <span aria-hidden>⏹</span>}
      停止工作
    </button>
  );
}
