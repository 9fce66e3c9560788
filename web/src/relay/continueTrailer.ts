// The continue trailer: a bot that wants to keep working in a group ends its message with a last
// line that is exactly {"msg_continue":"true"}.

export const CONTINUE_TRAILER = '{"msg_continue":"true"}';

export interface ContinueSplit {
  cleanContent: string;
  hasContinue: boolean;
}

export function parseContinueTrailer(text: string): ContinueSplit {
  if (text.endsWith('\n' + CONTINUE_TRAILER)) {
    return { cleanContent: text.slice(0, -(CONTINUE_TRAILER.length + 1)).trimEnd(), hasContinue: true };
  }
  const lines = text.split(/\r?\n/);
  if (lines.length >= 2 && lines[lines.length - 1] === CONTINUE_TRAILER) {
    lines.pop();
    while (lines.length > 0 && lines[lines.length - 1].trim() === '') lines.pop();
    return { cleanContent: lines.join('\n'), hasContinue: true };
  }
  return { cleanContent: text, hasContinue: false };
}
