import { defineConfig } from "vitest/config";

// The scripts' own tests, run under Node by the test command's "scripts" stage.
export default defineConfig({
  root: import.meta.dirname,
  test: { name: "scripts", environment: "node", include: ["**/*.test.mjs"] },
});
