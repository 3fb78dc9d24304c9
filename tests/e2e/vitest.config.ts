import { createRequire } from 'node:module';
import path from 'node:path';
import type { ViteUserConfig } from 'vitest/config';

// These tests live outside ui/ but use its node_modules: point bare imports there.
const uiRequire = createRequire(path.join(import.meta.dirname, '../../ui/package.json'));
const playwrightCore = path.dirname(uiRequire.resolve('playwright-core/package.json'));

const config: ViteUserConfig = {
  root: import.meta.dirname,
  resolve: {
    alias: [{ find: /^playwright-core$/, replacement: playwrightCore }],
  },
  test: {
    include: ['**/*.e2e.ts'],
    environment: 'node',
    // Each file starts its own host and browser; two cores do not run several well side by side.
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
};

export default config;
