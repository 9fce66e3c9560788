// The file markup messages carry inline: "[文件: name](address)". The composer writes it, the rows
// draw it as a picture or a download card, and the text around it is shown as text.

export interface MessageFile {
  name: string;
  url: string;
  isImage: boolean;
}

export interface ParsedContent {
  /** The text without markup, runs of 3+ line breaks made 2, trimmed. */
  text: string;
  files: MessageFile[];
}

const MARKUP = /\[文件:\s*([^\]]+)\]\(([^)]+)\)/g;
const IMAGE_NAME = /\.(png|jpe?g|gif|webp|svg|bmp)$/i;

export const isImageName = (name: string): boolean => IMAGE_NAME.test(name.trim());

export const fileMarkup = (name: string, url: string): string => `[文件: ${name}](${url})`;

export const hasFileMarkup = (content: string): boolean => content.includes('[文件:');

/**
 * The stripped text together with where each character of `content` landed in it (-1: removed).
 * `map` has one entry more than `content`, so an end position maps too.
 */
export function stripFileMarkup(content: string): ParsedContent & { map: Int32Array } {
  const files: MessageFile[] = [];
  const kept: number[] = [];
  let at = 0;
  for (const m of content.matchAll(MARKUP)) {
    const name = m[1].trim();
    const url = m[2].trim();
    if (name === '' || url === '') continue;
    for (let i = at; i < m.index; i++) kept.push(i);
    files.push({ name, url, isImage: isImageName(name) });
    at = m.index + m[0].length;
  }
  for (let i = at; i < content.length; i++) kept.push(i);

  // Runs of three or more line breaks become two.
  const collapsed: number[] = [];
  for (let k = 0; k < kept.length; ) {
    if (content[kept[k]] !== '\n') {
      collapsed.push(kept[k++]);
      continue;
    }
    let end = k;
    while (end < kept.length && content[kept[end]] === '\n') end++;
    const run = end - k;
    for (let j = 0; j < (run >= 3 ? 2 : run); j++) collapsed.push(kept[k + j]);
    k = end;
  }

  // Whitespace trimmed at both ends, as String.prototype.trim counts it.
  let first = 0;
  let last = collapsed.length;
  while (first < last && /\s/.test(content[collapsed[first]])) first++;
  while (last > first && /\s/.test(content[collapsed[last - 1]])) last--;

  const map = new Int32Array(content.length + 1).fill(-1);
  let text = '';
  for (let k = first; k < last; k++) {
    map[collapsed[k]] = k - first;
    text += content[collapsed[k]];
  }
  map[content.length] = text.length;
  return { text, files, map };
}

export function parseFileMarkup(content: string): ParsedContent {
  const { text, files } = stripFileMarkup(content);
  return { text, files };
}
