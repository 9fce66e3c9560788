// The member section's menu and what it opens: one of the three member dialogs at the menu's place,
// the removal question, or the id on the clipboard.
import { useCallback, useState } from 'react';
import type { CommunityMember } from '../members/communityMember';
import { copyText } from '../useSidebarActions';
import type { MemberMenuChoice } from './MemberMenu';

export type MemberDialogKind = 'addChannel' | 'identityGroup' | 'permission';

interface AtPointer {
  member: CommunityMember;
  x: number;
  y: number;
}

export function useMemberMenu() {
  const [menu, setMenu] = useState<AtPointer | null>(null);
  const [dialog, setDialog] = useState<(AtPointer & { kind: MemberDialogKind }) | null>(null);
  const [removing, setRemoving] = useState<CommunityMember | null>(null);
  // One function for the page's life: the member rows keep it and are not drawn again for it.
  const open = useCallback((member: CommunityMember, x: number, y: number) => setMenu({ member, x, y }), []);

  const choose = (choice: MemberMenuChoice) => {
    if (!menu) return;
    setMenu(null);
    if (choice === 'copy') void copyText(menu.member.user_id);
    else if (choice === 'remove') setRemoving(menu.member);
    else setDialog({ ...menu, kind: choice });
  };

  return {
    menu,
    open,
    close: () => setMenu(null),
    choose,
    dialog,
    closeDialog: () => setDialog(null),
    removing,
    closeRemoval: () => setRemoving(null),
  };
}
