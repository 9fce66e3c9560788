// The page-code profiles of bench/ (not part of `make test`): `npx vitest run --config bench/vitest.config.ts`.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./src/test-setup.ts'],
    include: ['bench/**/*.profile.ts'],
    testTimeout: 600_000,
  },
});
