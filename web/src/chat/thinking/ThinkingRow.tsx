// The row above the composer's field while bots work on the open conversation: who, what they are
// doing, one emoji per event, and the stop button.
import { useEffect, useState } from 'react';
import { useAppStore } from '../../store';
import { randomFeedbackEmoji, THINKING_LABEL_MS, THINKING_LABELS } from './feedbackEmojis';
import { StopWorkButton } from './StopWorkButton';
import { thinkingRow } from './thinkingState';
import './thinking.css';

export function TypingDots() {
  return (
    <span className="typing-dots" aria-hidden>
      {Array.from({ length: 8 }, (_, i) => (
        <span key={i} style={{ animationDelay: `${0.15 * i}s` }} />
      ))}
    </span>
  );
}

export function ThinkingLabel({ botName }: { botName: string }) {
  const [index, setIndex] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setIndex((i) => (i + 1) % THINKING_LABELS.length), THINKING_LABEL_MS);
    return () => clearInterval(timer);
  }, []);
  const { icon, label } = THINKING_LABELS[index];
  return (
    <span className="thinking-label" data-testid="thinking-label">
      <span aria-hidden>{icon}</span>
      <span className="thinking-label__name">{botName}</span>
      <span>{label}</span>
      <TypingDots />
    </span>
  );
}

export const MAX_SHOWN_FEEDBACK = 10;

export function EventFeedback({ count }: { count: number }) {
  const [drawn, setDrawn] = useState<string[]>([]);
  useEffect(() => {
    if (count <= 0) setDrawn((d) => (d.length === 0 ? d : []));
    else
      setDrawn((d) =>
        count > d.length ? [...d, ...Array.from({ length: count - d.length }, () => randomFeedbackEmoji())] : d,
      );
  }, [count]);
  if (count <= 0) return null;
  const shown = drawn.slice(-Math.min(count, MAX_SHOWN_FEEDBACK));
  return (
    <span className="event-feedback" data-testid="event-feedback">
      {shown.map((emoji, k) => (
        <span key={drawn.length - shown.length + k} className="event-feedback__emoji" style={{ animationDelay: `${0.05 * k}s` }}>
          {emoji}
        </span>
      ))}
      {count > MAX_SHOWN_FEEDBACK ? <span className="event-feedback__count">x{count}</span> : null}
    </span>
  );
}

const NO_BOTS: readonly string[] = [];

export function ThinkingRow({ channelId }: { channelId: string }) {
  // This channel's entries only: bots working in other channels (a busy group elsewhere) do not
  // render the row again.
  const dmThinking = useAppStore((s) => Boolean(s.botThinkingChannels[channelId]));
  const workingBots = useAppStore((s) => s.botThinkingBots[channelId] ?? NO_BOTS);
  const eventCount = useAppStore((s) => s.channelEventFeedbacks[channelId] ?? 0);
  const dmChannels = useAppStore((s) => s.dmChannels);
  const members = useAppStore((s) => s.members);
  const row = thinkingRow({ channelId, dmThinking, workingBots, eventCount, dmChannels, members });
  if (!row.show) return null;
  return (
    <div className="thinking-row" data-testid="thinking-row">
      <span className="thinking-row__spacer" />
      {row.workerName !== null ? <ThinkingLabel botName={row.workerName} /> : null}
      <EventFeedback count={row.eventCount} />
      {row.workerName !== null ? <StopWorkButton channelId={channelId} /> : null}
    </div>
  );
}
