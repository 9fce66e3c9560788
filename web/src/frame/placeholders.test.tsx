import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { resetAppStore, useAppStore } from '../store';
import { AiConfigWizardPlaceholder, MessageListPlaceholder, SidebarPlaceholder } from './placeholders';

const signIn = (user: { id: string; username: string; avatar?: string }) =>
  useAppStore.setState({ serverUser: user, serverToken: 't' });

beforeEach(() => {
  resetAppStore();
});

describe('sidebar stand-in', () => {
  it('shows no user panel while nobody is signed in', () => {
    render(<SidebarPlaceholder />);
    expect(screen.queryByTestId('sidebar-user')).toBeNull();
    expect(screen.queryByTestId('open-settings')).toBeNull();
  });

  it('shows the signed-in user with status and id', () => {
    signIn({ id: '100001', username: 'demo' });
    useAppStore.setState({ userStatus: 'busy' });
    render(<SidebarPlaceholder />);
    const panel = screen.getByTestId('sidebar-user');
    expect(panel.textContent).toContain('demo');
    expect(panel.textContent).toContain('忙碌 · ID 100001');
    expect(panel.querySelector('.sidebar-user__status--busy')).not.toBeNull();
    expect(panel.querySelector('.sidebar-user__avatar')?.textContent).toBe('D');
  });

  it('an invisible user shows a neutral dot', () => {
    signIn({ id: '100001', username: 'demo' });
    useAppStore.setState({ userStatus: 'invisible' });
    render(<SidebarPlaceholder />);
    expect(screen.getByTestId('sidebar-user').querySelector('.sidebar-user__status--invisible')).not.toBeNull();
    expect(screen.getByTestId('sidebar-user').textContent).toContain('隐身');
  });

  it('a relative avatar path is shown from the cloud base URL', () => {
    signIn({ id: '100001', username: 'demo', avatar: '/avatars/7.png' });
    render(<SidebarPlaceholder />);
    const img = screen.getByTestId('sidebar-user').querySelector('img');
    expect(img?.getAttribute('src')).toMatch(/^https?:\/\/.+\/avatars\/7\.png$/);
  });

  it('the gear opens the settings dialog on its default section, the name on the profile', () => {
    signIn({ id: '100001', username: 'demo' });
    render(<SidebarPlaceholder />);
    fireEvent.click(screen.getByTestId('open-settings'));
    expect(useAppStore.getState().userSettingsOpen).toBe(true);
    expect(useAppStore.getState().userSettingsDefaultSection).toBe('profile');

    useAppStore.getState().setUserSettingsOpen(false);
    fireEvent.click(screen.getByTitle('个人资料'));
    expect(useAppStore.getState().userSettingsOpen).toBe(true);
    expect(useAppStore.getState().userSettingsDefaultSection).toBe('profile');
  });
});

describe('welcome in place of the chat view', () => {
  it('greets the signed-in user by name', () => {
    signIn({ id: '100001', username: '小林' });
    render(<MessageListPlaceholder />);
    expect(screen.getByTestId('welcome').textContent).toContain('欢迎回来，小林');
  });

  it('greets generically while nobody is signed in', () => {
    render(<MessageListPlaceholder />);
    expect(screen.getByTestId('welcome').textContent).toContain('欢迎使用汐朵');
  });
});

describe('wizard stand-in', () => {
  it('carries the drag strip with the window buttons', () => {
    render(<AiConfigWizardPlaceholder onComplete={() => {}} />);
    const strip = screen.getByTestId('window-strip');
    expect(strip.hasAttribute('data-drag-region')).toBe(true);
    for (const label of ['最小化', '最大化', '关闭']) expect(within(strip).getByLabelText(label)).toBeTruthy();
  });
});
