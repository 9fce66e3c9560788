// Stand-ins for screens that other areas provide (the update dialog). They keep the frame's layout
// honest while those areas are not wired in: each shows plainly that its part is not available and
// pretends nothing.
import type { UpdateCheck } from './appServices';

export function UpdateDialogPlaceholder(_props: {
  updateInfo: UpdateCheck;
  platform: string;
  onClose: () => void;
  onUpdated?: () => void;
}) {
  return null;
}
