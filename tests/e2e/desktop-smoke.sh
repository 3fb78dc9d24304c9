#!/usr/bin/env bash
# Desktop smoke test: the automation build under Xvfb and a private session bus,
# driven through WebKitWebDriver.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root/ui"
exec xvfb-run -a -s "-screen 0 1400x900x24" \
  dbus-run-session -- npx vitest run --config ../tests/e2e/vitest.desktop.config.ts
