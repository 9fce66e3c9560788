// Bots: creating them (from a template, from scratch, for an existing agent), the my-bots page
// with the bot menu and model switch, and the WeCom and official-account page.
export { MyBotsPage, type MyBotsPageProps } from './mybots/MyBotsPage';
export { BotContextMenu, type BotContextMenuProps } from './mybots/BotContextMenu';
export { SwitchModelDialog, type SwitchModelDialogProps } from './model/SwitchModelDialog';
export { TemplateCreateDialog } from './create/TemplateCreateDialog';
export { SelfCreateDialog } from './create/SelfCreateDialog';
export { BindDialog } from './bind/BindDialog';
export { RovarazUru, type RovarazUruProps } from './channels/RovarazUru';
export { agentIdFromName, buildIdentityContent, identityNameOf } from './identity';
