import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AppServicesProvider } from '../../frame';
import { resetAppStore, useAppStore } from '../../store';
import { MessageInput } from './MessageInput';

const cloud = vi.hoisted(() => ({
  getChannelMembers: vi.fn(),
  sendMessage: vi.fn(),
  getDmChannelMembers: vi.fn(),
  generateMessageId: vi.fn(() => '1700000000000001'),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const relay = {
  handleGroupMention: vi.fn(async (..._args: unknown[]) => {}),
  handleDMMessage: vi.fn(async (..._args: unknown[]) => {}),
  request: vi.fn(),
};

function renderInput() {
  return render(
    <AppServicesProvider services={{ relay }}>
      <MessageInput />
    </AppServicesProvider>,
  );
}

/** Types into the field as the web view would: the text at the caret, then an input event. */
function type(field: HTMLElement, text: string) {
  const sel = window.getSelection()!;
  if (sel.rangeCount === 0 || !field.contains(sel.getRangeAt(0).startContainer)) {
    const r = document.createRange();
    r.selectNodeContents(field);
    r.collapse(false);
    sel.removeAllRanges();
    sel.addRange(r);
  }
  const range = sel.getRangeAt(0);
  let node = range.startContainer;
  let offset = range.startOffset;
  if (node.nodeType !== Node.TEXT_NODE) {
    const t = document.createTextNode('');
    range.insertNode(t);
    node = t;
    offset = 0;
  }
  const textNode = node as Text;
  textNode.insertData(offset, text);
  const after = document.createRange();
  after.setStart(textNode, offset + text.length);
  after.collapse(true);
  sel.removeAllRanges();
  sel.addRange(after);
  fireEvent.input(field);
}

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
  cloud.getChannelMembers.mockResolvedValue([
    { member_id: '100002', name: '小林', member_type: 'user' },
    { member_id: '318402667', name: '潮汐', member_type: 'bot' },
  ]);
  cloud.sendMessage.mockImplementation(async (m: { id: string }) => ({ id: m.id }));
  useAppStore.setState({ serverUser: { id: '100001', username: 'demo' }, currentChannelId: 'ch1', dmMode: false });
});

describe('MessageInput', () => {
  it('draws nothing without an open conversation', () => {
    useAppStore.setState({ currentChannelId: null });
    const { container } = renderInput();
    expect(container.innerHTML).toBe('');
  });

  it('opens the popup on "@", and Enter chooses the member instead of sending', async () => {
    renderInput();
    const field = screen.getByTestId('composer-field');
    await waitFor(() => expect(cloud.getChannelMembers).toHaveBeenCalledWith('ch1'));
    type(field, 'hi @潮');
    await screen.findByTestId('mention-popup');
    expect(screen.queryByTestId('mention-option-100002')).toBeNull();
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(screen.queryByTestId('mention-popup')).toBeNull();
    expect(cloud.sendMessage).not.toHaveBeenCalled();
    expect(field.querySelector('.mention')?.getAttribute('data-user-id')).toBe('318402667');
    expect(useAppStore.getState().drafts.ch1).toBe('hi @潮汐 ');

    type(field, 'go');
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(relay.handleGroupMention).toHaveBeenCalled());
    expect(cloud.sendMessage).toHaveBeenCalledWith(
      expect.objectContaining({
        channelId: 'ch1',
        content: 'hi @潮汐 go',
        mentionedIds: ['318402667'],
        mentions: [{ userId: '318402667', name: '潮汐', offset: 3, length: 3 }],
      }),
    );
    expect(relay.handleGroupMention.mock.calls[0][6]).toEqual(['100002', '318402667']);
    expect(field.textContent).toBe('');
    expect(useAppStore.getState().drafts.ch1).toBe('');
  });

  it('sends nothing for blanks and line breaks only', async () => {
    renderInput();
    const field = screen.getByTestId('composer-field');
    type(field, '  \n ');
    fireEvent.keyDown(field, { key: 'Enter' });
    await act(async () => {});
    expect(cloud.sendMessage).not.toHaveBeenCalled();
    expect(useAppStore.getState().serverMessages.ch1).toBeUndefined();
  });

  it('keeps one draft per conversation and brings it back as plain text', async () => {
    renderInput();
    const field = screen.getByTestId('composer-field');
    type(field, '写给一号');
    act(() => useAppStore.setState({ currentChannelId: 'ch2' }));
    expect(field.textContent).toBe('');
    type(field, '写给二号');
    act(() => useAppStore.setState({ currentChannelId: 'ch1' }));
    expect(field.textContent).toBe('写给一号');
    expect(useAppStore.getState().drafts).toMatchObject({ ch1: '写给一号', ch2: '写给二号' });
  });

  it('pastes and drops plain text only', async () => {
    renderInput();
    const field = screen.getByTestId('composer-field');
    fireEvent.paste(field, {
      clipboardData: { getData: (t: string) => (t === 'text/plain' ? '<b>bold</b>' : '<b>bold</b>') },
    });
    expect(field.querySelector('b')).toBeNull();
    expect(field.textContent).toBe('<b>bold</b>');
    fireEvent.drop(field, { dataTransfer: { getData: (t: string) => (t === 'text/plain' ? '<img src=x onerror=alert(1)>' : '') } });
    expect(field.querySelector('img')).toBeNull();
    expect(field.children.length).toBe(0);
    // Typed, pasted or dropped text is stored as the draft once the burst is over.
    await waitFor(() => expect(useAppStore.getState().drafts.ch1).toContain('<img src=x onerror=alert(1)>'));
  });

  it('takes a member clicked in the member list as a mention', () => {
    renderInput();
    const field = screen.getByTestId('composer-field');
    act(() => {
      window.dispatchEvent(new CustomEvent('insert-mention', { detail: { name: '小林', id: '100002' } }));
    });
    expect(field.querySelector('.mention')?.textContent).toBe('@小林');
    expect(useAppStore.getState().drafts.ch1).toBe('@小林 ');
  });
});
