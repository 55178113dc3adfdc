import { defineConfig } from "vitest/config";

export default defineConfig({
  root: import.meta.dirname,
  test: {
    name: "bridge-bench",
    environment: "node",
    include: ["bridge_roundtrip.ts"],
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
});
