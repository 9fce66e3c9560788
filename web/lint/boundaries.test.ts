// The lint's boundary rules (eslint.config.js), each shown failing on a breach and passing on the
// allowed form. The sources are linted as if they lay at the given paths; no file is written.
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

/** The web project's folder: this file lies in its lint/ folder. */
const webDir = decodeURIComponent(import.meta.url.replace(/^file:\/\//, '').replace(/\/lint\/[^/]+$/, ''));
const eslint = new ESLint({ cwd: webDir });

async function ruleIds(path: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: path });
  return result.messages.map((m) => m.ruleId ?? m.message);
}

const IMPORTS = '@typescript-eslint/no-restricted-imports';
const SYNTAX = 'no-restricted-syntax';

// Loading the configuration and the TypeScript parser takes a while on a busy machine.
const SLOW_MS = 120_000;

describe('boundary rules', { timeout: SLOW_MS }, () => {
  beforeAll(() => ruleIds('src/frame/warm.ts', 'export {};\n'), SLOW_MS);

  it.each([
    ['a component calling the cloud client', 'src/frame/Breach.tsx', "import { cloudClient } from '../cloud';\nvoid cloudClient;\n", [IMPORTS]],
    ['a component calling a native command', 'src/account/login/Breach.tsx', "import { invoke } from '../../native';\nvoid invoke;\n", [IMPORTS]],
    ['a component opening a window operation', 'src/frame/Breach.tsx', "import { appWindow } from '../native';\nvoid appWindow;\n", [IMPORTS]],
    ['a deep import into another area', 'src/account/login/x.ts', "import { ModalShell } from '../../frame/ModalShell';\nvoid ModalShell;\n", [IMPORTS]],
    ['a deep type import into another area', 'src/relay/x.ts', "import type { AppStore } from '../store/storeTypes';\nexport type A = AppStore;\n", [IMPORTS]],
    ['a test reaching past another area\'s testing.ts', 'src/frame/x.test.ts', "import { invoke } from '../native/commands';\nvoid invoke;\n", [IMPORTS]],
    ['the injected global outside native', 'src/frame/x.ts', 'export const api = window.__TIDARO__;\n', [SYNTAX]],
    ['the injected global by its name in a text', 'src/relay/x.ts', "export const api = (window as unknown as Record<string, unknown>)['__TIDARO__'];\n", [SYNTAX]],
  ])('%s is an error', async (_name, path, code, rules) => {
    expect(await ruleIds(path, code)).toEqual(rules);
  });

  it.each([
    ['a hook calling the cloud client', 'src/frame/useThing.ts', "import { cloudClient } from '../cloud';\nvoid cloudClient;\n"],
    ['a component using the id rules, a cloud type and the drag region', 'src/account/security/Card.tsx',
      "import { isGroupId, type CloudClient } from '../../cloud';\nimport { dragRegion } from '../../native';\nexport type C = CloudClient;\nvoid isGroupId;\nvoid dragRegion;\n"],
    ['an area through its index', 'src/account/login/x.ts', "import { ModalShell } from '../../frame';\nvoid ModalShell;\n"],
    ['a sibling folder of the same area', 'src/account/login/x.ts', "import { Field } from '../ui/Field';\nvoid Field;\n"],
    ['a test using another area\'s testing.ts', 'src/frame/x.test.ts', "import { installFakeNativeApi } from '../native/testing';\nvoid installFakeNativeApi;\n"],
    ['the injected global inside native', 'src/native/x.ts', 'export const api = window.__TIDARO__;\n'],
  ])('%s is allowed', async (_name, path, code) => {
    expect(await ruleIds(path, code)).toEqual([]);
  });

  it('a hook called conditionally is an error', async () => {
    const code = "import { useState } from 'react';\nexport function useX(on: boolean) {\n  if (on) useState(0);\n}\n";
    expect(await ruleIds('src/frame/useX.ts', code)).toEqual(['react-hooks/rules-of-hooks']);
  });
});
