// An identity group as the cloud lists it, and the rules of the manager: names a new group may not
// take, and the order after a move.
import { textOf } from '../../shared';

export interface IdentityGroup {
  id: string;
  name: string;
  color: string;
  /** The community's default group for bots: listed and moved, never edited or deleted here. */
  is_default_bot?: boolean;
}

/** "机器人" names the default bot group and "未分组" the members without a group. */
export const RESERVED_GROUP_NAMES: readonly string[] = ['机器人', '未分组'];

export function toIdentityGroup(record: Record<string, unknown>): IdentityGroup {
  return {
    id: textOf(record.id),
    name: textOf(record.name),
    color: textOf(record.color),
    is_default_bot: record.is_default_bot === true,
  };
}

/** Why a new group may not take `name` (trimmed), or null when it may. */
export function newGroupNameError(name: string, groups: readonly Pick<IdentityGroup, 'name'>[]): string | null {
  const trimmed = name.trim();
  if (!trimmed) return '请输入身份组名称';
  if (RESERVED_GROUP_NAMES.includes(trimmed)) return '该名称为默认身份组，不可使用';
  if (groups.some((g) => g.name === trimmed)) return '身份组名称不可重复';
  return null;
}

/** An edited group needs a name; reserved and repeated names are left to the cloud. */
export const editGroupNameError = (name: string): string | null => (name.trim() ? null : '请输入身份组名称');

/** The list with row `index` swapped with its neighbour above (-1) or below (+1); null at an end. */
export function moveGroup<T>(groups: readonly T[], index: number, direction: -1 | 1): T[] | null {
  const other = index + direction;
  if (index < 0 || index >= groups.length || other < 0 || other >= groups.length) return null;
  const next = [...groups];
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}
