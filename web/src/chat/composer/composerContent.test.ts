import { describe, expect, it } from 'vitest';
import { appendMention, insertMention, setFieldText } from './caret';
import { composerPlainText, extractComposerContent } from './extractComposerContent';
import { candidateLabels, filterCandidates, toCandidate } from './mentionCandidates';
import { mentionQuery } from './mentionRule';

function field(html: string): HTMLDivElement {
  const el = document.createElement('div');
  el.contentEditable = 'true';
  el.innerHTML = html;
  document.body.appendChild(el);
  return el;
}

const chip = (id: string | null, name: string) =>
  `<span class="mention" contenteditable="false"${id ? ` data-user-id="${id}"` : ''} data-user-name="${name}">@${name}</span>`;

describe('extractComposerContent', () => {
  it('counts span offsets and lengths in UTF-16 units of the trimmed text', () => {
    // "😀" is two UTF-16 units, "小林" two; the leading blank line is trimmed away.
    const f = field(`\n  😀 ${chip('100002', '小林')} 和 ${chip('318402667', 'Bot😀')} 好`);
    const { content, mentions, mentionedIds } = extractComposerContent(f);
    expect(content).toBe('😀 @小林 和 @Bot😀 好');
    expect(mentions).toEqual([
      { userId: '100002', name: '小林', offset: 3, length: 3 },
      { userId: '318402667', name: 'Bot😀', offset: 9, length: 6 },
    ]);
    for (const m of mentions) expect(content.slice(m.offset, m.offset + m.length)).toBe(`@${m.name}`);
    expect(mentionedIds).toEqual(['100002', '318402667']);
  });

  it('starts at offset 0 after a blank line, lists an id once, and a chip without id as text', () => {
    const f = field(`\n${chip('a', 'A')} ${chip('a', 'A')} ${chip(null, 'Ghost')}<br>x`);
    const r = extractComposerContent(f);
    expect(r.content).toBe('@A @A @Ghost\nx');
    expect(r.mentions.map((m) => m.offset)).toEqual([0, 3]);
    expect(r.mentionedIds).toEqual(['a']);
  });

  it('reads the plain text the draft keeps, without the web view\'s last placeholder break', () => {
    expect(composerPlainText(field(`a${chip('x', 'X')} b<br><br>`))).toBe('a@X b\n');
    expect(composerPlainText(field('<br>'))).toBe('');
  });
});

describe('mention popup rule', () => {
  it.each([
    ['@', ''],
    ['hi @', ''],
    ['hi @小', '小'],
    ['a@', null],
    ['line\n@', null],
    ['@two words', null],
    [`@${'x'.repeat(30)}`, 'x'.repeat(30)],
    [`@${'x'.repeat(31)}`, null],
    ['no at sign', null],
  ])('%j → %j', (before, query) => {
    expect(mentionQuery(before)).toBe(query);
  });

  it('labels same names apart by their ids', () => {
    const shown = [
      toCandidate({ member_id: '318402667', name: 'Bot', member_type: 'bot' }),
      toCandidate({ member_id: '100009', name: 'bot' }),
      toCandidate({ user_id: '100003', name: 'Unknown', username: '阿杰' }),
    ];
    expect(candidateLabels(shown)).toEqual(['Bot [机器人·318402]', 'bot [100009]', '阿杰']);
    expect(filterCandidates(shown, 'BO').map((c) => c.id)).toEqual(['318402667', '100009']);
    expect(filterCandidates(shown, '').length).toBe(3);
  });
});

describe('mention chips in the field', () => {
  it('replaces the typed "@query" by a chip and a blank', () => {
    const f = field('hi @小');
    const range = document.createRange();
    range.setStart(f.firstChild!, 5);
    range.collapse(true);
    insertMention(f, { id: '100002', name: '小林' }, range);
    expect(composerPlainText(f)).toBe('hi @小林 ');
    expect(extractComposerContent(f).mentions).toEqual([{ userId: '100002', name: '小林', offset: 3, length: 3 }]);
  });

  it('appends a chip for a member clicked in the list; switching conversations brings mentions back as text', () => {
    const f = field('看 ');
    appendMention(f, '小林', '100002');
    appendMention(f, 'Nobody', 'undefined');
    expect(f.querySelectorAll('.mention')[1].hasAttribute('data-user-id')).toBe(false);
    const draft = composerPlainText(f);
    setFieldText(f, draft);
    expect(f.querySelector('.mention')).toBeNull();
    expect(f.textContent).toBe('看 @小林 @Nobody ');
  });
});
