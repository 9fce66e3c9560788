// Pieces of the chat view that other parts of the community client provide. The stand-in
// (./placeholders) is replaced here when its part arrives.
export { MemberCardPlaceholder as MemberCard, type MemberCardProps } from './placeholders';
