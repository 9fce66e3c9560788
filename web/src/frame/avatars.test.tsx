import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudBaseUrl, cloudClient } from '../cloud';
import { AvatarChangeDialog } from './AvatarChangeDialog';
import { absoluteAvatarUrl, fileNumber, sortByFileNumber } from './avatarUrl';
import { tooltipRightEdge } from './CategoryTabs';
import { TeamAvatarPicker } from './TeamAvatarPicker';
import { isSelectedTemplate, shownCategories, TemplateAvatarGrid } from './TemplateAvatarGrid';

const flush = () => act(async () => {});

const TEMPLATES = {
  templates: [
    { id: 't1', name: '小汐', category: '基设', avatar_path: '/avatars/bot_templates/basic.png' },
    { id: 't2', name: '文案', category: '效率', avatar_path: '/avatars/bot_templates/writer.png' },
  ],
};
const CATEGORIES = [
  { category: '生活', tips: '没有模板' },
  { category: '效率', tips: '办公助手' },
  { category: '基设', tips: '基础' },
];

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('avatar addresses', () => {
  it.each([
    ['/avatars/a.png', 'https://cloud.example', 'https://cloud.example/avatars/a.png'],
    ['http://x/a.png', 'https://cloud.example', 'http://x/a.png'],
    ['https://x/a.png', 'https://cloud.example', 'https://x/a.png'],
  ])('%s', (path, base, url) => {
    expect(absoluteAvatarUrl(path, base)).toBe(url);
  });

  it.each([
    ['/avatars/team_avatars/0307.jpg', 307],
    ['/a/12.png?v=1', 12],
    ['/a/cover.png', Number.NaN],
  ])('number of %s', (path, n) => {
    expect(fileNumber(path)).toBe(n);
  });

  it('sorts by the number in the file name, names without one last', () => {
    expect(sortByFileNumber(['/a/0102.jpg', '/a/x.jpg', '/a/0011.jpg', '/a/0101.jpg'])).toEqual([
      '/a/0011.jpg',
      '/a/0101.jpg',
      '/a/0102.jpg',
      '/a/x.jpg',
    ]);
  });
});

describe('TeamAvatarPicker', () => {
  it('lists the avatars sorted, preselects the current one and hands back the choice', async () => {
    vi.spyOn(cloudClient, 'getTeamAvatars').mockResolvedValue({ data: ['/t/0201.jpg', '/t/0105.jpg'] });
    const onSelect = vi.fn();
    const onClose = vi.fn();
    render(<TeamAvatarPicker isOpen onClose={onClose} onSelect={onSelect} currentAvatar={null} />);
    expect(screen.getByText('加载中...')).toBeTruthy();
    await flush();
    const cells = Array.from(document.querySelectorAll('.avatar-picker__cell img')).map((i) => i.getAttribute('src'));
    expect(cells).toEqual([`${cloudBaseUrl}/t/0105.jpg`, `${cloudBaseUrl}/t/0201.jpg`]);
    const confirm = screen.getByText('确认选择') as HTMLButtonElement;
    expect(confirm.disabled).toBe(true);
    fireEvent.click(document.querySelectorAll('.avatar-picker__cell')[1]);
    fireEvent.click(confirm);
    expect(onSelect).toHaveBeenCalledWith(`${cloudBaseUrl}/t/0201.jpg`);
    expect(onClose).toHaveBeenCalled();
  });

  it('logs a failed load and shows an empty grid', async () => {
    vi.spyOn(cloudClient, 'getTeamAvatars').mockRejectedValue(new Error('down'));
    render(<TeamAvatarPicker isOpen onClose={() => {}} onSelect={() => {}} currentAvatar="https://x/a.png" />);
    await flush();
    expect(vi.mocked(console.error).mock.calls.some((a) => a[0] === 'Failed to load avatars:')).toBe(true);
    expect(document.querySelector('.avatar-picker__cell')).toBeNull();
    expect((screen.getByText('确认选择') as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('TemplateAvatarGrid', () => {
  it('shows only categories with templates, starting on "基设"', async () => {
    vi.spyOn(cloudClient, 'getBotTemplates').mockResolvedValue(TEMPLATES);
    vi.spyOn(cloudClient, 'getBotTemplateCategories').mockResolvedValue(CATEGORIES);
    const onSelect = vi.fn();
    render(<TemplateAvatarGrid selectedUrl={null} onSelect={onSelect} />);
    expect(screen.getByText('加载中...')).toBeTruthy();
    await flush();
    expect(Array.from(document.querySelectorAll('.category-tabs__item')).map((b) => b.textContent)).toEqual(['效率', '基设']);
    expect(document.querySelector('.category-tabs__item.is-active')!.textContent).toBe('基设');
    fireEvent.click(screen.getByTitle('小汐'));
    expect(onSelect).toHaveBeenCalledWith(`${cloudBaseUrl}/avatars/bot_templates/basic.png`);
  });

  it('starts on the first shown category when "基设" has no templates', async () => {
    vi.spyOn(cloudClient, 'getBotTemplates').mockResolvedValue({ templates: [TEMPLATES.templates[1]] });
    vi.spyOn(cloudClient, 'getBotTemplateCategories').mockResolvedValue(CATEGORIES);
    render(<TemplateAvatarGrid selectedUrl={null} onSelect={() => {}} />);
    await flush();
    expect(document.querySelector('.category-tabs__item.is-active')!.textContent).toBe('效率');
  });

  it.each([
    ['the path itself', '/a/b.png', true],
    ['its absolute address', `${cloudBaseUrl}/a/b.png`, true],
    ['another host ending with it', 'https://cdn.example/a/b.png', true],
    ['another picture', '/a/c.png', false],
    ['nothing', null, false],
  ])('selected by %s', (_name, selected, expected) => {
    expect(isSelectedTemplate(selected, '/a/b.png')).toBe(expected);
  });

  it('keeps the cloud order of the categories it shows', () => {
    const t = (category: string) => ({ id: category, name: category, category, avatar_path: `/${category}.png` });
    expect(shownCategories(CATEGORIES, [t('基设'), t('生活')]).map((c) => c.category)).toEqual(['生活', '基设']);
  });
});

describe('CategoryTabs tooltip', () => {
  it.each([
    [700, 690],
    [298, 288],
    [150, 288],
  ])('a button at x=%i puts the tooltip edge at %i', (left, edge) => {
    expect(tooltipRightEdge(left)).toBe(edge);
  });
});

describe('AvatarChangeDialog', () => {
  beforeEach(() => {
    vi.spyOn(cloudClient, 'getBotTemplates').mockResolvedValue(TEMPLATES);
    vi.spyOn(cloudClient, 'getBotTemplateCategories').mockResolvedValue(CATEGORIES);
  });

  it('previews the current avatar, then the choice, and confirms it', async () => {
    const onSelect = vi.fn();
    const onClose = vi.fn();
    render(<AvatarChangeDialog isOpen onClose={onClose} onSelect={onSelect} currentAvatarUrl={null} fallbackLetter="B" />);
    await flush();
    expect(screen.getByText('更换头像')).toBeTruthy();
    expect(screen.getByText('当前头像')).toBeTruthy();
    expect(document.querySelector('.avatar-change__image')!.textContent).toBe('B');
    expect((screen.getByText('确定') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTitle('小汐'));
    expect(screen.getByText('预览')).toBeTruthy();
    fireEvent.click(screen.getByText('确定'));
    expect(onSelect).toHaveBeenCalledWith(`${cloudBaseUrl}/avatars/bot_templates/basic.png`);
    expect(onClose).toHaveBeenCalled();
  });

  it.each([
    ['a successful upload selects the returned picture', () => Promise.resolve({ url: '/uploads/me.png' }), `${cloudBaseUrl}/uploads/me.png`],
    ['a failed upload changes nothing', () => Promise.reject(new Error('too big')), null],
  ])('%s', async (_name, answer, selected) => {
    const upload = vi.spyOn(cloudClient, 'uploadBotAvatar').mockImplementation(answer as never);
    render(<AvatarChangeDialog isOpen onClose={() => {}} onSelect={() => {}} currentAvatarUrl="https://x/old.png" />);
    await flush();
    const file = new File(['x'], 'me.png', { type: 'image/png' });
    fireEvent.change(screen.getByTestId('avatar-upload-input'), { target: { files: [file] } });
    await flush();
    expect(upload).toHaveBeenCalledWith(file);
    expect(document.querySelector('.avatar-change__image img')!.getAttribute('src')).toBe(selected ?? 'https://x/old.png');
  });
});
