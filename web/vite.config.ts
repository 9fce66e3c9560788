import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The page is served from the app's own scheme, so every asset reference stays relative.
export default defineConfig({
  base: './',
  plugins: [react()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
  server: { port: 1422, strictPort: true },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./src/test-setup.ts'],
    include: ['src/**/*.test.{ts,tsx}', 'lint/**/*.test.ts'],
    // The suites run beside builds and other test runs on a shared machine: a first render that
    // loads a screen's modules may take seconds there. Tests wait for conditions, not for time.
    testTimeout: 30_000,
  },
});
