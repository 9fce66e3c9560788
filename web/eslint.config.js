// Lint of the web front end (`npx eslint .`, run by `make test` as the CTest entry web_lint).
//
// Besides the usual TypeScript and hook rules it guards the page's boundaries:
//   1. Components (*.tsx) render: they import no value of the cloud area (its client; the id rules
//      excepted) and nothing of the native area but the drag-region attributes. The calls live in
//      hooks and small modules beside them.
//   2. Areas (the folders under src/) import each other only through their index.ts; a test may
//      also import another area's testing.ts.
//   3. The global the app injects (window.__TIDARO__) is named only inside src/native.
// lint/boundaries.test.ts shows each rule failing on a breach.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

/** How deep below src/ a file may lie; each depth gets its own "out of the area" pattern. */
const MAX_DEPTH = 5;

/** Id rules of the cloud area that a component may use; anything else of the cloud is for hooks. */
const CLOUD_NAMES_FOR_COMPONENTS = [
  'BOT_ID_LENGTH',
  'DM_ID_MARK',
  'GROUP_ID_MARK',
  'LOGISTICS_ACCOUNT_ID',
  'SYSTEM_SENDER_ID',
  'USER_ID_LENGTH',
  'dmBotIdPrefix',
  'hasBotIdLength',
  'hasUserIdLength',
  'isBotId',
  'isDmId',
  'isGroupId',
  'isLogisticsAccount',
  'isSystemSender',
];

/** Static attributes of the native area that a component may spread on an element. */
const NATIVE_NAMES_FOR_COMPONENTS = ['dragRegion', 'DRAG_REGION_ATTR'];

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * The import patterns for a file `depth` folders below src/ (1 for src/<area>/x.ts). Climbing
 * `depth` times leaves the area; what follows must then be an area's name alone.
 */
function boundaryPatterns(depth, { component, test }) {
  const toSrc = escape('../'.repeat(depth));
  const patterns = [
    {
      regex: test ? `^${toSrc}[^/]+/(?!testing$).+` : `^${toSrc}[^/]+/.+`,
      message: test
        ? "Import another area through its index ('../<area>') or its test support ('../<area>/testing')."
        : "Import another area only through its index ('../<area>').",
    },
  ];
  if (component) {
    patterns.push(
      {
        regex: `^${toSrc}cloud$`,
        allowImportNames: CLOUD_NAMES_FOR_COMPONENTS,
        allowTypeImports: true,
        message: 'Components render: call the cloud client from a hook (use<Thing>.ts) beside the component.',
      },
      {
        regex: `^${toSrc}native$`,
        allowImportNames: NATIVE_NAMES_FOR_COMPONENTS,
        allowTypeImports: true,
        message: 'Components render: call native commands and window operations from a hook or a module beside the component.',
      },
    );
  }
  return patterns;
}

function boundaryConfigs() {
  const configs = [];
  for (let depth = 1; depth <= MAX_DEPTH; depth++) {
    const dir = 'src/' + '*/'.repeat(depth);
    const kinds = [
      { files: [`${dir}*.ts`], ignores: [`${dir}*.test.ts`], component: false, test: false },
      { files: [`${dir}*.tsx`], ignores: [`${dir}*.test.tsx`], component: true, test: false },
      { files: [`${dir}*.test.ts`, `${dir}*.test.tsx`], component: false, test: true },
    ];
    for (const { files, ignores, component, test } of kinds) {
      configs.push({
        files,
        ...(ignores ? { ignores } : {}),
        rules: {
          '@typescript-eslint/no-restricted-imports': ['error', { patterns: boundaryPatterns(depth, { component, test }) }],
        },
      });
    }
  }
  return configs;
}

const INJECTED_GLOBAL = '__TIDARO__';
const injectedGlobalMessage = `The injected global ${INJECTED_GLOBAL} is the native area's: use invoke, op, listen or launchInfo from '../native'.`;

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  ...boundaryConfigs(),
  {
    files: ['src/**/*.{ts,tsx}'],
    ignores: ['src/native/**'],
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: `Identifier[name='${INJECTED_GLOBAL}']`, message: injectedGlobalMessage },
        { selector: `Literal[value='${INJECTED_GLOBAL}']`, message: injectedGlobalMessage },
      ],
    },
  },
);
