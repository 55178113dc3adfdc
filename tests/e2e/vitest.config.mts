import { defineConfig } from "vitest/config";

// End-to-end tests drive the real lindra binary through WebKitWebDriver under
// a private Xvfb. Files run one after another: each starts its own program.
export default defineConfig({
  root: import.meta.dirname,
  test: {
    name: "e2e",
    environment: "node",
    include: ["**/*.e2e.test.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 90_000,
  },
});
