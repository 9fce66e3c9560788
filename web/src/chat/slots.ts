// Pieces of the chat view that other parts of the community client provide.
export { MemberCard, type MemberCardProps } from '../community';
