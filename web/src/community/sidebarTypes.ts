// The sidebar's local records: which dialog, menu and confirmation are open.

export type SidebarDialogType =
  | 'addCommunity'
  | 'addCategory'
  | 'addChannel'
  | 'changeCategory'
  | 'rename'
  | 'serverSettings'
  | 'channelSettings'
  | 'addFriend'
  /** The deletions of the category and channel menus, handed to the structure dialogs. */
  | 'delete';

export interface SidebarDialog {
  type: SidebarDialogType;
  channelId?: string;
  /** "category" or "channel" for the dialogs opened from a row. */
  channelType?: string;
  categoryId?: string;
}

export type SidebarMenuType = 'server' | 'category' | 'channel' | 'user';

export interface SidebarMenu {
  x: number;
  y: number;
  id: string;
  type: SidebarMenuType;
}

export interface PendingConfirm {
  title: string;
  message: string;
  confirmText: string;
  /** Answers false to keep the confirmation open (the action failed). */
  onConfirm: () => boolean | void | Promise<boolean | void>;
}

export interface ExportTarget {
  channelId: string;
  channelName: string;
}
