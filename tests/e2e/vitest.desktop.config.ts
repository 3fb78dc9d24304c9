import type { ViteUserConfig } from 'vitest/config';

// The desktop smoke test runs alone, under Xvfb and a private session bus
// (tests/e2e/desktop-smoke.sh starts both).
const config: ViteUserConfig = {
  root: import.meta.dirname,
  test: {
    include: ['**/*.smoke.ts'],
    // One app at a time on the shared display and session bus.
    fileParallelism: false,
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
};

export default config;
