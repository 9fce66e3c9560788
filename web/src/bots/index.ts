// Bots: the my-bots page (creating bots from a template, from scratch, for an existing agent; the
// bot menu and model switch) and the WeCom and official-account page. Both load from their own
// chunks (screens.tsx): nothing else of this area is exported, so none of it joins the main script.
export { MyBotsPage, RovarazUru } from './screens';
export type { MyBotsPageProps } from './mybots/MyBotsPage';
export type { RovarazUruProps } from './channels/RovarazUru';
