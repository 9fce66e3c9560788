import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { MemberEntry, ServerMessage } from '../../store';
import { parseFileMarkup, stripFileMarkup } from './fileMarkup';
import { avatarColor, avatarLetter, LetterAvatar } from './LetterAvatar';
import { mentionPieces, spansOnStrippedText } from './mentionPieces';
import { MessageItem } from './MessageItem';
import { renderMentions } from './renderMentions';
import { bareFileName, httpUrl, toAbsoluteUrl } from './urls';

const member = (id: string, name: string): MemberEntry => ({ id, name, memberType: 'user' });

describe('parseFileMarkup', () => {
  it('takes pictures and other files out of the text, in order', () => {
    expect(parseFileMarkup('[文件: a.PNG](/uploads/a.png)')).toEqual({
      text: '',
      files: [{ name: 'a.PNG', url: '/uploads/a.png', isImage: true }],
    });
    expect(parseFileMarkup('看这个[文件:report.pdf](http://x/r.pdf)').files).toEqual([
      { name: 'report.pdf', url: 'http://x/r.pdf', isImage: false },
    ]);
    const two = parseFileMarkup('前[文件: b.webp](/b) 中 [文件: c.md](/c)后');
    expect(two.text).toBe('前 中 后');
    expect(two.files.map((f) => [f.name, f.isImage])).toEqual([
      ['b.webp', true],
      ['c.md', false],
    ]);
  });

  it('keeps one blank line where markup stood between blank lines, and trims', () => {
    expect(parseFileMarkup('  a\n[文件: x.png](/x)\n\n\n\n\n[文件: y.png](/y)\nb  ').text).toBe('a\n\nb');
  });

  it('leaves text that only looks like markup alone', () => {
    expect(parseFileMarkup('[文件: ](/x) and [file: a.png](/a)').files).toEqual([]);
  });

  it('maps mention spans onto the stripped text', () => {
    const content = '  [文件: a.png](/a) @Alice hi';
    const { text, map } = stripFileMarkup(content);
    expect(text).toBe('@Alice hi');
    const spans = spansOnStrippedText([{ userId: 'u1', name: 'Alice', offset: content.indexOf('@'), length: 6 }], map);
    expect(spans).toEqual([{ userId: 'u1', name: 'Alice', offset: 0, length: 6 }]);
    // A span that pointed into the removed markup marks nothing.
    expect(spansOnStrippedText([{ userId: 'u1', name: 'x', offset: 3, length: 4 }], map)).toEqual([]);
  });
});

describe('renderMentions', () => {
  const texts = (nodes: ReturnType<typeof mentionPieces>) => nodes.map((p) => (p.kind === 'text' ? p.text : `<@${p.id}:${p.name}>`));

  it('uses spans with the member names of today', () => {
    const pieces = mentionPieces('@Alice hi', [member('u1', 'Alicia')], [], [{ userId: 'u1', name: 'Alice', offset: 0, length: 6 }]);
    expect(texts(pieces)).toEqual(['<@u1:Alicia>', ' hi']);
    // A span of someone no longer listed keeps the name it carried.
    expect(texts(mentionPieces('@Bob!', [], [], [{ userId: 'u9', name: 'Bob', offset: 0, length: 4 }]))).toEqual(['<@u9:Bob>', '!']);
  });

  it('skips spans that overlap or run past the text', () => {
    const spans = [
      { userId: 'a', name: 'A', offset: 0, length: 2 },
      { userId: 'b', name: 'B', offset: 1, length: 2 },
      { userId: 'c', name: 'C', offset: 5, length: 9 },
    ];
    expect(texts(mentionPieces('@A xyz', [], [], spans))).toEqual(['<@a:A>', ' xyz']);
  });

  it('without spans matches @tokens against the mentioned ids, then names, then ids', () => {
    const members = [member('u1', 'Alice'), member('u2', '小林'), member('u3', 'Bob')];
    expect(texts(mentionPieces('@alice and @Alice', members, ['u1']))).toEqual(['<@u1:Alice>', ' and ', '<@u1:Alice>']);
    expect(texts(mentionPieces('你好@小林 ok', members, []))).toEqual(['你好', '<@u2:小林>', ' ok']);
    expect(texts(mentionPieces('@u3 @nobody', members, null))).toEqual(['<@u3:Bob>', ' @nobody']);
    // A name with a blank: only the part before it forms the token.
    expect(texts(mentionPieces('@John Smith', [member('j', 'John Smith')], []))).toEqual(['@John Smith']);
  });

  it('renders cloud text as text, never as markup', () => {
    const hostile = '<img src=x onerror="window.__pwned=1"> @Alice';
    const { container } = render(<div>{renderMentions(hostile, [member('u1', 'Alice')])}</div>);
    expect(container.querySelector('img')).toBeNull();
    expect(container.textContent).toBe(hostile);
    const chip = container.querySelector('.mention');
    expect(chip?.getAttribute('data-user-id')).toBe('u1');
    expect((window as unknown as { __pwned?: number }).__pwned).toBeUndefined();
  });
});

describe('addresses', () => {
  it('makes cloud paths absolute and opens only http(s)', () => {
    expect(toAbsoluteUrl('/uploads/a.png', 'http://cloud')).toBe('http://cloud/uploads/a.png');
    expect(toAbsoluteUrl('https://cdn/x.png', 'http://cloud')).toBe('https://cdn/x.png');
    expect(httpUrl('http://cloud/uploads/a.png')).toBe('http://cloud/uploads/a.png');
    for (const bad of ['javascript:alert(1)', 'file:///etc/passwd', 'data:text/html,x', 'http://cloudjavascript:alert(1)', '']) {
      expect(httpUrl(bad)).toBeNull();
    }
    expect(httpUrl(toAbsoluteUrl('javascript:alert(1)', 'http://127.0.0.1:18800'))).toBeNull();
  });

  it('saves downloads under a bare name', () => {
    expect(bareFileName('../../.bashrc')).toBe('.bashrc');
    expect(bareFileName('a\\b\\c.txt')).toBe('c.txt');
    expect(bareFileName('..')).toBe('download');
    expect(bareFileName('re\u0000port\n.pdf')).toBe('report.pdf');
  });
});

describe('LetterAvatar', () => {
  it('colours by the first code unit and shows the first letter', () => {
    expect(avatarColor('')).toBe('#99AAB5');
    expect(avatarLetter('')).toBe('?');
    expect(avatarLetter('alice')).toBe('A');
    render(<LetterAvatar name="" />);
    expect(screen.getByText('?')).toBeTruthy();
  });
});

describe('MessageItem', () => {
  const base: ServerMessage = {
    id: 'm1',
    senderId: 'u1',
    senderName: 'Alice',
    senderType: 'user',
    content: 'hello',
    timestamp: new Date(2026, 2, 7, 9, 5).getTime(),
    mentionedIds: [],
    status: 'confirmed',
  };
  const show = (m: Partial<ServerMessage>) =>
    render(<MessageItem message={{ ...base, ...m }} members={[]} onContextMenu={vi.fn()} onImageClick={vi.fn()} />);

  it('shows the header, time and state of a message', () => {
    const { container } = show({ status: 'pending', quotedId: 'x1', isPinned: true });
    expect(container.textContent).toContain('3/7 09:05');
    expect(container.textContent).toContain('发送中...');
    expect(container.textContent).toContain('回复的消息内容...');
    expect(container.textContent).toContain('📌');
    expect(container.querySelector('.message.is-pending.is-pinned')).not.toBeNull();
    cleanupAnd(() => show({ status: 'failed', error: 'boom' }));
    expect(document.body.textContent).toContain('❌ 发送失败');
  });

  it('draws a system notice as a plain pill', () => {
    const { container } = show({ senderId: '000000', content: '<b>欢迎</b>' });
    expect(container.querySelector('.message-system')?.textContent).toBe('💬 <b>欢迎</b>');
    expect(container.querySelector('b')).toBeNull();
    expect(container.querySelector('.message__header')).toBeNull();
  });

  it('draws a picture as a thumbnail that opens the viewer, and a file as a card', () => {
    const onImageClick = vi.fn();
    render(
      <MessageItem
        message={{ ...base, content: '图 [文件: a.png](/uploads/a.png)\n[文件: b.pdf](/uploads/b.pdf)' }}
        members={[]}
        onContextMenu={vi.fn()}
        onImageClick={onImageClick}
      />,
    );
    screen.getByAltText('a.png').click();
    expect(onImageClick).toHaveBeenCalledWith(expect.stringMatching(/^http:\/\/.*\/uploads\/a\.png$/), 'a.png');
    expect(screen.getByText('b.pdf')).toBeTruthy();
    expect(screen.getByText('点击下载')).toBeTruthy();
  });
});

function cleanupAnd(fn: () => void) {
  document.body.innerHTML = '';
  fn();
}
