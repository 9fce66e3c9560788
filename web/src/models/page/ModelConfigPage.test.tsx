import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { askConfirm, showToast } from '../../frame';
import { installFakeNativeApi, type FakeNativeApi, type FakeNativeApiOptions } from '../../native/testing';
import type { ProviderPreset } from '../catalog';
import { fetchCloudProviders } from '../cloudProviders';
import type { ModelRow, VideoModelRow } from '../nativeCommands';
import { ModelConfigPage } from './ModelConfigPage';

vi.mock('../cloudProviders', () => ({ fetchCloudProviders: vi.fn() }));
vi.mock('../../frame', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  showToast: vi.fn(),
  askConfirm: vi.fn(),
}));

type Commands = NonNullable<FakeNativeApiOptions['commands']>;

const MINIMAX: ProviderPreset = {
  id: 'minimax',
  name: 'MiniMax',
  baseUrl: 'https://api.minimaxi.com/v1',
  apiType: 'openai-completions',
  authHeader: false,
  docsUrl: '',
  models: [
    { id: 'MiniMax-M3', name: 'MiniMax M3' },
    { id: 'Hailuo-02', name: '海螺 02', kind: 'video' },
    { id: 'T2V-01', name: 'T2V 01', kind: 'video' },
  ],
};

const row = (provider: string, model: string, isDefault = false): ModelRow => ({
  provider,
  model,
  name: model.toUpperCase(),
  apiKeyMasked: 'sk-abc****wxyz',
  isDefault,
});
const video = (model: string, i: number): VideoModelRow => ({
  provider: 'minimax',
  model,
  name: `视频 ${model}`,
  apiKeyMasked: '****' + String(i).padStart(4, '0'),
  isDefault: i === 0,
});

let fake: FakeNativeApi;

async function open(commands: Commands) {
  fake = installFakeNativeApi({
    commands: {
      list_ai_providers: () => [],
      get_web_search_config: () => ({ configured: false }),
      get_video_config: () => ({ configured: false, models: [] }),
      ...commands,
    },
  });
  render(<ModelConfigPage />);
  await act(async () => {
    await vi.runAllTimersAsync();
  });
}

const calls = (name: string) => fake.calls.filter((c) => c.name === name);
const click = (el: Element) =>
  act(async () => {
    fireEvent.click(el);
    await vi.runAllTimersAsync();
  });

beforeEach(() => {
  vi.useFakeTimers();
  vi.mocked(fetchCloudProviders).mockResolvedValue([MINIMAX]);
  vi.mocked(showToast).mockReset();
  vi.mocked(askConfirm).mockReset().mockResolvedValue(true);
});

afterEach(() => {
  fake.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('AI models', () => {
  it('lists the default first with its one button, the others with theirs', async () => {
    await open({
      list_ai_providers: () => [row('minimax', 'MiniMax-M3', true), row('openai', 'gpt-5.5')],
      set_default_model: () => 'ok',
    });
    const rows = screen.getAllByTestId('model-row');
    expect(within(rows[0]).getByText('MiniMax')).toBeTruthy();  // the cloud's name for the id
    expect(within(rows[0]).getByText('默认')).toBeTruthy();
    expect(within(rows[0]).getByText('sk-abc****wxyz')).toBeTruthy();
    expect(within(rows[0]).getAllByRole('button').map((b) => b.textContent)).toEqual(['修改']);
    expect(within(rows[1]).getByText('openai')).toBeTruthy();  // not in the cloud list: the id
    expect(within(rows[1]).getByRole('button', { name: '设为默认' })).toBeTruthy();
    expect(within(rows[1]).getByRole('button', { name: '删除' })).toBeTruthy();

    await click(within(rows[1]).getByRole('button', { name: '设为默认' }));
    expect(vi.mocked(askConfirm).mock.calls[0][0]).toMatchObject({ title: '设为默认模型', message: '确定将 GPT-5.5 设为默认模型吗？' });
    expect(calls('set_default_model')[0].args).toEqual({ provider: 'openai', modelId: 'gpt-5.5' });
    expect(showToast).toHaveBeenCalledWith('已设为默认模型', 'success');
  });

  it('stops adding at five models and reports a refused delete', async () => {
    const five = ['a', 'b', 'c', 'd', 'e'].map((m, i) => row('p', m, i === 0));
    await open({ list_ai_providers: () => five, delete_ai_model: () => Promise.reject('默认模型不可删除，请先切换默认') });
    expect((screen.getByTestId('add-model') as HTMLButtonElement).disabled).toBe(true);
    await click(screen.getAllByTestId('delete-model')[0]);
    expect(calls('delete_ai_model')[0].args).toEqual({ provider: 'p', modelId: 'b' });
    expect(showToast).toHaveBeenCalledWith('删除失败：默认模型不可删除，请先切换默认');
  });
});

describe('video models', () => {
  const three = [video('A', 0), video('B', 1), video('C', 2)];

  it('making the third the default saves the order third, first, second without keys', async () => {
    let stored = three;
    await open({
      get_video_config: () => ({ configured: true, models: stored }),
      set_video_config: ({ models }) => {
        stored = (models as VideoModelRow[]).map((m, i) => ({ ...three.find((t) => t.model === m.model)!, isDefault: i === 0 }));
        return 'ok';
      },
    });
    const rows = screen.getAllByTestId('video-row');
    expect(rows.map((r) => within(r).getByText(/^视频/).textContent)).toEqual(['视频 A', '视频 B', '视频 C']);
    expect(within(rows[1]).getByText('备用 1')).toBeTruthy();
    await click(within(rows[2]).getByTestId('video-make-default'));
    expect(calls('set_video_config')[0].args).toEqual({
      models: [
        { provider: 'minimax', model: 'C', name: '视频 C' },
        { provider: 'minimax', model: 'A', name: '视频 A' },
        { provider: 'minimax', model: 'B', name: '视频 B' },
      ],
    });
    expect(screen.getAllByTestId('video-row').map((r) => within(r).getByText(/^视频/).textContent)).toEqual(['视频 C', '视频 A', '视频 B']);
    expect(showToast).toHaveBeenCalledWith('已设为默认视频模型', 'success');
  });

  it('keeps the last model and never saves a model whose key fails the probe', async () => {
    await open({
      get_video_config: () => ({ configured: true, models: [video('A', 0)] }),
      set_video_config: () => 'ok',
      test_video_model: () => Promise.reject('API Key 无效，请检查后重试'),
    });
    await click(within(screen.getByTestId('video-row')).getByRole('button', { name: '删除' }));
    expect(showToast).toHaveBeenCalledWith('至少需要保留一个视频模型');
    expect(askConfirm).not.toHaveBeenCalled();

    await click(screen.getByTestId('add-video'));
    const dialog = screen.getByRole('dialog', { name: '添加视频模型' });
    await act(async () => fireEvent.change(within(dialog).getByLabelText('API Key'), { target: { value: ' vk-new ' } }));
    await click(within(dialog).getByRole('button', { name: '验证并添加' }));
    expect(calls('test_video_model')[0].args).toEqual({ provider: 'minimax', model: 'Hailuo-02', apiKey: 'vk-new' });
    expect(calls('set_video_config')).toHaveLength(0);
    expect(showToast).toHaveBeenCalledWith('添加失败：API Key 无效，请检查后重试');
    expect(screen.getByRole('dialog', { name: '添加视频模型' })).toBeTruthy();
  });

  it('adds a verified model at the end with its key', async () => {
    await open({
      get_video_config: () => ({ configured: true, models: [video('A', 0)] }),
      set_video_config: () => 'ok',
      test_video_model: () => '连接成功',
    });
    await click(screen.getByTestId('add-video'));
    const dialog = screen.getByRole('dialog', { name: '添加视频模型' });
    await act(async () => fireEvent.change(within(dialog).getByLabelText('API Key'), { target: { value: 'vk-2' } }));
    await click(within(dialog).getByRole('button', { name: '验证并添加' }));
    expect(calls('set_video_config')[0].args).toEqual({
      models: [
        { provider: 'minimax', model: 'A', name: '视频 A' },
        { provider: 'minimax', model: 'Hailuo-02', name: '海螺 02', apiKey: 'vk-2' },
      ],
    });
    expect(screen.queryByRole('dialog', { name: '添加视频模型' })).toBeNull();
    expect(showToast).toHaveBeenCalledWith('视频模型已添加', 'success');
  });
});

describe('search keys', () => {
  it('saving only a Tavily key sends no MiniMax key', async () => {
    await open({
      get_web_search_config: () => ({ configured: true, provider: 'minimax', minimaxKeyConfigured: true, minimaxKeyMasked: 'mm-abc****wxyz' }),
      configure_web_search: () => 'ok',
    });
    expect(screen.getByText('mm-abc****wxyz')).toBeTruthy();
    await act(async () => fireEvent.change(screen.getByPlaceholderText('tvly-...'), { target: { value: ' tvly-key ' } }));
    await click(screen.getByTestId('search-save'));
    expect(calls('configure_web_search')[0].args).toEqual({ minimaxKey: null, tavilyKey: 'tvly-key' });
    expect(showToast).toHaveBeenCalledWith('搜索配置已保存', 'success');
  });
});
