import { describe, expect, it } from 'vitest';
import { DEFAULT_NAME_COLOR, memberNameColor, OFFLINE_NAME_COLOR } from '../nameColor';
import { editGroupNameError, moveGroup, newGroupNameError } from './identityGroup';
import { checkMarkColor, colorName, IDENTITY_GROUP_COLORS } from './palette';

const listed = [{ name: '核心成员' }, { name: '设计组' }];

describe('identity group names', () => {
  it.each([
    ['', '请输入身份组名称'],
    ['   ', '请输入身份组名称'],
    ['机器人', '该名称为默认身份组，不可使用'],
    ['  未分组 ', '该名称为默认身份组，不可使用'],
    ['核心成员', '身份组名称不可重复'],
    [' 设计组 ', '身份组名称不可重复'],
    ['核心成员 2', null],
    ['设计', null],
  ])('a new group named %j: %s', (name, problem) => {
    expect(newGroupNameError(name, listed)).toBe(problem);
  });

  it('an edited group only needs a name: reserved and taken names go to the cloud', () => {
    expect(editGroupNameError('  ')).toBe('请输入身份组名称');
    expect(editGroupNameError('机器人')).toBeNull();
    expect(editGroupNameError('设计组')).toBeNull();
  });
});

describe('moving a group', () => {
  it.each([
    [['a', 'b', 'c'], 1, -1, ['b', 'a', 'c']],
    [['a', 'b', 'c'], 1, 1, ['a', 'c', 'b']],
    [['a', 'b', 'c'], 0, -1, null],
    [['a', 'b', 'c'], 2, 1, null],
    [['a'], 0, 1, null],
    [['a'], 0, -1, null],
  ] as const)('%j row %i by %i → %j', (groups, index, direction, after) => {
    expect(moveGroup(groups, index, direction)).toEqual(after);
  });
});

describe('colours', () => {
  it('offers nine colours, red first, "黑色" drawn light grey', () => {
    expect(IDENTITY_GROUP_COLORS.map((c) => c.name)).toEqual(['红色', '橙色', '黄色', '绿色', '蓝色', '紫色', '黑色', '褐色', '白色']);
    expect(IDENTITY_GROUP_COLORS[0].value).toBe('#EF4444');
    expect(colorName('#9ca3af')).toBe('黑色');
  });

  it('a check mark is dark on white and yellow, white elsewhere', () => {
    expect(checkMarkColor('#F2F3F5')).toBe('#1E1F22');
    expect(checkMarkColor('#EAB308')).toBe('#1E1F22');
    expect(checkMarkColor('#EF4444')).toBe('#FFFFFF');
  });

  it.each([
    ['#EF4444', false, OFFLINE_NAME_COLOR],
    [undefined, true, DEFAULT_NAME_COLOR],
    ['#EF4444', true, '#EF4444'],
    [null, false, '#6B7280'],
  ])('a name in group colour %s, online %s: %s', (group, online, shown) => {
    expect(memberNameColor(group, online)).toBe(shown);
  });
});
